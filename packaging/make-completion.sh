#!/bin/sh
# Makes the bash completion from the option tables the built program reports
# (ombrith --completion-data: its commands, every option and what its value
# is), so it completes exactly the options and values the program takes.
#
#   make-completion.sh BINARY OUT
set -eu
binary=$1 out=$2

"$binary" --completion-data | awk '
  BEGIN { FS = "\t" }
  # "command ombrith render", "option ombrith render --roughness smooth|normal|rough"
  $1 == "command" { commands = commands (commands == "" ? "" : " ") $3; next }
  $1 == "option" {
    command = $2 == "ombrith" ? "ombrith" : substr($2, length("ombrith ") + 1)
    options[command] = options[command] (options[command] == "" ? "" : " ") $3
    if (!(command in seen)) { seen[command] = 1; order[++n] = command }
    if ($4 == "") next
    kind = $4 == "FILE" ? "@file" : index($4, "|") ? $4 : "@value"
    gsub(/\|/, " ", kind)
    values[++v] = "    [\"" command " " $3 "\"]=\"" kind "\""
    next
  }
  END {
    print "# bash completion for ombrith: every option and every fixed value, made from"
    print "# the program itself when it was built."
    print ""
    print "_ombrith() {"
    print "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}"
    print "  local -A options=("
    for (i = 1; i <= n; i++) print "    [" order[i] "]=\"" options[order[i]] "\""
    print "  )"
    print "  # What follows an option: its values, a file name (@file), or a value"
    print "  # that cannot be completed (@value). Flags are not listed."
    print "  local -A values=("
    for (i = 1; i <= v; i++) print values[i]
    print "  )"
    print ""
    print "  # --option=value: bash splits the word at the equals sign."
    print "  if [[ $cur == = ]]; then"
    print "    cur="
    print "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then"
    print "    prev=${COMP_WORDS[COMP_CWORD-2]}"
    print "  fi"
    print ""
    print "  # The command the words so far belong to; the value of an option is skipped."
    print "  local command=ombrith i word"
    print "  for ((i = 1; i < COMP_CWORD; i++)); do"
    print "    word=${COMP_WORDS[i]}"
    print "    if [[ -v values[\"$command $word\"] ]]; then"
    print "      ((i++))"
    print "      [[ ${COMP_WORDS[i]} == = ]] && ((i++))"
    print "    elif [[ $command == ombrith && \" " commands " \" == *\" $word \"* ]]; then"
    print "      command=$word"
    print "    fi"
    print "  done"
    print ""
    print "  local key=\"$command $prev\""
    print "  if [[ $prev == -* && -v values[$key] ]]; then"
    print "    case ${values[$key]} in"
    print "      @file) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- \"$cur\") ;;"
    print "      @value) COMPREPLY=() ;;"
    print "      *) mapfile -t COMPREPLY < <(compgen -W \"${values[$key]}\" -- \"$cur\") ;;"
    print "    esac"
    print "    return"
    print "  fi"
    print "  if [[ $cur == -* || $command != ombrith ]]; then"
    print "    mapfile -t COMPREPLY < <(compgen -W \"${options[$command]}\" -- \"$cur\")"
    print "  else"
    print "    mapfile -t COMPREPLY < <(compgen -W \"" commands " ${options[$command]}\" -- \"$cur\")"
    print "  fi"
    print "} &&"
    print "  complete -F _ombrith ombrith"
  }
' >"$out.tmp"
mv "$out.tmp" "$out"
