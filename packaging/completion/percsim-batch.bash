# bash completion for percsim-batch.
#
# The options, their arguments and the subcommands are read from the help of
# the program being completed (percsim-batch --help, percsim-batch merge
# --help, ...), so they are always those of the program installed, new ones
# included. An option's argument is completed by the name its help gives it:
# DIR with directories, FILE with files, a {a,b,c} list with its words.

# Prints "option<TAB>argument" for every option the help text on stdin lists
# (argument empty for a flag), then "@sub<TAB>name" for every subcommand and
# "@positional<TAB>type" for the positional arguments.
_percsim_batch_help_items() {
  local line section=''
  while IFS= read -r line; do
    case $line in
      [A-Za-z]*:) section=${line%:} ;;
      ' '*)
        if [[ $section == Subcommands ]]; then
          [[ $line =~ ^\ +([A-Za-z][A-Za-z0-9_-]*) ]] && printf '@sub\t%s\n' "${BASH_REMATCH[1]}"
        elif [[ $section == Positionals ]]; then
          # "DIR TEXT ... REQUIRED": the name says what it is.
          [[ $line =~ ^\ +([A-Za-z][A-Za-z0-9_-]*) ]] && printf '@positional\t%s\n' "${BASH_REMATCH[1]}"
        elif [[ $line =~ ^\ +(-[A-Za-z0-9],)?(--?[A-Za-z0-9][A-Za-z0-9_-]*)(\ ([^\ a-z][^\ ]*))? ]]; then
          # An argument's name is in capitals (FILE, K1:K2, TEXT:{a,b}=a);
          # a flag's description, two spaces on, begins in small letters.
          local arg=${BASH_REMATCH[4]}
          [[ $arg == REQUIRED ]] && arg=''
          [ -n "${BASH_REMATCH[1]}" ] && printf '%s\t%s\n' "${BASH_REMATCH[1]%,}" "$arg"
          printf '%s\t%s\n' "${BASH_REMATCH[2]}" "$arg"
        fi
        ;;
    esac
  done
}

# Completes the argument of an option (or a positional) named by its help.
_percsim_batch_argument() {
  local type=$1
  case $type in
    *DIR*) _filedir -d ;;
    *FILE*) _filedir ;;
    *'{'*'}'*)
      local words=${type#*\{}
      words=${words%%\}*}
      mapfile -t COMPREPLY < <(compgen -W "${words//,/ }" -- "$cur")
      ;;
    *) COMPREPLY=() ;;
  esac
}

_percsim_batch() {
  local cur prev words cword split
  _init_completion -s || return

  local program=${words[0]} help sub='' i
  __expand_tilde_by_ref program
  help=$("$program" --help 2>/dev/null) || return
  local -A takes=()
  local -a options=() subcommands=()
  local key value
  while IFS=$'\t' read -r key value; do
    if [[ $key == @sub ]]; then
      subcommands+=("$value")
    elif [[ $key != @positional ]]; then
      options+=("$key")
      takes[$key]=$value
    fi
  done < <(_percsim_batch_help_items <<<"$help")

  # The subcommand is the first word that is neither an option nor the
  # argument of one.
  for ((i = 1; i < cword; ++i)); do
    if [[ ${words[i]} == -* ]]; then
      [[ ${words[i]} != *=* && -n ${takes[${words[i]}]:-} ]] && ((++i))
      continue
    fi
    local s
    for s in "${subcommands[@]}"; do
      [[ ${words[i]} == "$s" ]] && sub=$s
    done
    break
  done

  local positional=''
  if [ -n "$sub" ]; then
    help=$("$program" "$sub" --help 2>/dev/null) || return
    options=() takes=()
    while IFS=$'\t' read -r key value; do
      if [[ $key == @positional ]]; then
        positional=$value
      elif [[ $key != @sub ]]; then
        options+=("$key")
        takes[$key]=$value
      fi
    done < <(_percsim_batch_help_items <<<"$help")
  fi

  if [[ $prev == -* && -n ${takes[$prev]:-} ]] || $split; then
    _percsim_batch_argument "${takes[$prev]:-}"
    return
  fi
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
    return
  fi
  if [ -n "$sub" ]; then
    _percsim_batch_argument "$positional"
  else
    mapfile -t COMPREPLY < <(compgen -W "${subcommands[*]}" -- "$cur")
  fi
}

complete -F _percsim_batch percsim-batch
