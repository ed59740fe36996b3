#!/usr/bin/env bash
# The bash completion of percsim-batch against the program's own help: every
# option and subcommand the help lists is offered, in the program and in each
# subcommand, and an argument is completed by what the help names it.
#   completion_test.sh PERCSIM_BATCH COMPLETION_FILE
set -euo pipefail

program=$(realpath "$1")
completion=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=complete.sh
source "$here/complete.sh"
load_completion "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program under its own name, as a user types it.
mkdir "$work/bin"
ln -s "$program" "$work/bin/percsim-batch"
PATH="$work/bin:$PATH"
cd "$work"

failures=0
expect() {
  local what=$1 expected=$2 actual=$3
  if [ "$expected" != "$actual" ]; then
    echo "FAIL: $what"
    diff <(echo "$expected") <(echo "$actual") | sed 's/^/    /' || true
    failures=$((failures + 1))
  fi
}

# The options a help lists, read apart from the completion's own reading.
options_of() {
  "$@" --help | grep -E '^ +-' | grep -oE '(^ +|,)--?[A-Za-z0-9][A-Za-z0-9_-]*' |
    sed -E 's/^ +//; s/^,//' | sort -u
}

subcommands=$(percsim-batch --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }' | sort)
[ -n "$subcommands" ] || { echo "FAIL: the help lists no subcommands"; exit 1; }
expect "the subcommands" "$subcommands" "$(completions 'percsim-batch ')"
expect "the options of a run" "$(options_of percsim-batch)" "$(completions 'percsim-batch -')"
for sub in $subcommands; do
  # Exactly the subcommand's options: a run's options do not belong there.
  expect "the options of $sub" "$(options_of percsim-batch "$sub")" \
    "$(completions "percsim-batch $sub -")"
  expect "the options of $sub after a run option" "$(options_of percsim-batch "$sub")" \
    "$(completions "percsim-batch --seed 3 $sub -")"
done

# Arguments: line|the words offered.
mkdir -p runs/a runs/b
touch runs/file.csv
while IFS='|' read -r line offered; do
  # shellcheck disable=SC2086 # the words offered, one a line
  expect "'$line'" "$(printf '%s\n' $offered)" "$(completions "$line")"
done <<'CASES'
percsim-batch --images |all final none
percsim-batch --images=f|final
percsim-batch --images fi|final
percsim-batch --out runs/|runs/a runs/b
percsim-batch --out=runs/|runs/a runs/b
percsim-batch --attempts runs/f|runs/file.csv
percsim-batch --L0 |
percsim-batch --seed |
percsim-batch --L0 20 m|merge
percsim-batch --pause t|table
percsim-batch merge runs/|runs/a runs/b
percsim-batch merge runs/a runs/b --out runs/|runs/a runs/b
percsim-batch merge runs/a --fit-range |
percsim-batch table runs/a --out runs/|runs/a runs/b runs/file.csv
CASES

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the completion offers every option and subcommand of the help"
