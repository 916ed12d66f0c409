#!/usr/bin/env bash
# Completes kolven-cli command lines with the bash completion the package
# ships and compares the offers with what each place on the line calls for.
# Usage: completion.sh COMPLETION_FILE
set -uo pipefail

. "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir data 'dark room' -- -dash
touch notes.txt
today=$(date +%Y-%m-%d)

# Splits a line as bash does for completion ("=" and ":" end a word) and
# prints the offers for its last word, sorted, separated by "|".
offers() {
  local line=$1 word words
  read -ra words <<<"${line//:/ : }"
  COMP_WORDS=()
  for word in "${words[@]}"; do
    if [[ $word == *=* ]]; then
      COMP_WORDS+=("${word%%=*}" = )
      [ -z "${word#*=}" ] || COMP_WORDS+=("${word#*=}")
    else
      COMP_WORDS+=("$word")
    fi
  done
  [[ $line == *' ' || $line == *= ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kolven_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|'
}

failed=0
check() {
  local name=$1 line=$2 expected=$3 got
  got=$(offers "$line")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $name: '$line' offers '$got', expected '$expected'"
    failed=1
  fi
}

check "commands first"                       "kolven-cli "                "add|check|clean|edit|holidays|ics|merge|month|notify|show|vdir"
check "a command from its first letter"      "kolven-cli no"              "notify"
check "month among the commands"             "kolven-cli mo"              "month"
check "every option after a dash"            "kolven-cli -"               "--|--alarm|--all-day-alarm|--date|--force|--from|--help|--to|--version"
check "an option from its start"             "kolven-cli show --f"        "--from"
check "today after --date"                   "kolven-cli show --date "    "$today"
check "today after --date="                  "kolven-cli show --date="    "$today"
check "today after --to"                     "kolven-cli ics --to "       "$today"
check "a date before the command is no command" "kolven-cli --date 2001-08-01 " "add|check|clean|edit|holidays|ics|merge|month|notify|show|vdir"
check "a date after = is no command"         "kolven-cli --date=2001-08-01 " "add|check|clean|edit|holidays|ics|merge|month|notify|show|vdir"
check "folders after the command"            "kolven-cli show "           "-dash|dark room|data"
check "folders from their start"             "kolven-cli check da"        "dark room|data"
check "folders after dated options"          "kolven-cli ics --from 2001-01-01 --to=2001-12-31 d" "dark room|data"
check "a dashed folder after --"             "kolven-cli show -- -"       "-dash"
check "nothing after the folder"             "kolven-cli show data "      ""
check "add from its first letter"            "kolven-cli a"               "add"
check "--force for add"                      "kolven-cli add --f"         "--force|--from"
check "nothing for add's line"               "kolven-cli add "            ""
check "folders after add's line"             "kolven-cli add 12/24 da"    "dark room|data"
check "folders after add's dashed line"      "kolven-cli add --force -- -x d" "dark room|data"
check "nothing after add's folder"           "kolven-cli add x data "     ""
check "the alarms for ics"                  "kolven-cli ics --a"         "--alarm|--all-day-alarm"
check "no --alarm for show"                 "kolven-cli show --a"        ""
check "nothing for --alarm's minutes"       "kolven-cli vdir --alarm "   ""
check "none for --all-day-alarm"           "kolven-cli vdir --all-day-alarm " "none"
check "folders after --all-day-alarm's time" "kolven-cli vdir --all-day-alarm 8:00 da" "dark room|data"
check "folders for vdir's folder of events" "kolven-cli vdir da"         "dark room|data"
check "folders for vdir's data folder"      "kolven-cli vdir --alarm 5 data d" "dark room|data"
check "nothing after vdir's data folder"    "kolven-cli vdir data data " ""
check "merge from its first letters"         "kolven-cli me"              "merge"
check "files for merge's file"               "kolven-cli merge n"         "notes.txt"
check "folders after merge's file"           "kolven-cli merge notes.txt d" "dark room|data"
check "nothing after merge's folder"         "kolven-cli merge notes.txt data " ""
check "holidays from its first letter"       "kolven-cli h"               "holidays"
check "no folder for holidays"              "kolven-cli holidays "       ""
check "no folder after holidays' dates"     "kolven-cli holidays --from 2026-01-01 d" ""
check "the date options for holidays"       "kolven-cli holidays --"     "--|--date|--from|--help|--to|--version"
exit $failed
