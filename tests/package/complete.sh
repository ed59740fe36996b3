# Completes a command line as bash does on TAB with the completion of
# percsim-batch loaded; sourced by the completion and package tests.
#   load_completion FILE       loads bash-completion and the completion in FILE
#   completions LINE           prints the words offered for the end of LINE,
#                              one a line, sorted
load_completion() {
  # shellcheck source=/dev/null
  source /usr/share/bash-completion/bash_completion
  # shellcheck source=/dev/null
  source "$1"
}

completions() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  # bash breaks words at "=" too: --images=f is --images, =, f.
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local function
  function=$(complete -p percsim-batch | sed -E 's/.*-F ([^ ]+).*/\1/')
  "$function" percsim-batch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort
}
