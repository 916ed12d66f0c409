# Bash completion for kolven-cli: its commands, its options, a date after the
# date options and data folders (for add, after the line, which is the
# user's own; for merge, after its file, which any file may be; for vdir,
# its folder of events and then the data folder;
# none for holidays, which reads no data file).

_kolven_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    local date_options='--date --from --to'

    # Bash splits "--date=" at the "=", so the option is one word further back.
    if [[ $prev == = && COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $cur == = ]]; then
        cur=
    fi
    if [[ " $date_options " == *" $prev "* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(date +%Y-%m-%d)" -- "$cur")
        return
    fi
    # --alarm takes minutes, which only the user knows; --all-day-alarm a
    # time of day, or none.
    if [[ $prev == --alarm ]]; then
        COMPREPLY=()
        return
    fi
    if [[ $prev == --all-day-alarm ]]; then
        mapfile -t COMPREPLY < <(compgen -W "none" -- "$cur")
        return
    fi

    # The words before the cursor that are not options or their dates: the
    # command, add's line, then the folder.
    local i word after_dashes= skip=0 positional=0 command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((skip > 0)); then
            skip=$((skip - 1))
        elif [[ -n $after_dashes ]]; then
            ((positional == 0)) && command=$word
            positional=$((positional + 1))
        elif [[ $word == -- ]]; then
            after_dashes=1
        elif [[ " $date_options --alarm --all-day-alarm " == *" $word "* ]]; then
            # "--date X" or "--date = X"; bash splits a time "8:00" into
            # "8", ":" and "00".
            [[ ${COMP_WORDS[i+1]} == = ]] && skip=2 || skip=1
            [[ ${COMP_WORDS[i+skip+1]} == : ]] && skip=$((skip + 2))
        elif [[ $word != -* ]]; then
            ((positional == 0)) && command=$word
            positional=$((positional + 1))
        fi
    done
    [[ $command == add || $command == merge ]] && positional=$((positional - 1))
    [[ $command == vdir && $positional == 2 ]] && positional=1

    COMPREPLY=()
    if [[ -z $after_dashes && $cur == -* ]]; then
        # --force is add's alone, the alarms ics's and vdir's, and options
        # may come before the command.
        local force=--force alarm="--alarm --all-day-alarm"
        [[ -n $command && $command != add ]] && force=
        [[ -n $command && $command != ics && $command != vdir ]] && alarm=
        mapfile -t COMPREPLY < <(compgen -W "$date_options $force $alarm --help --version --" -- "$cur")
        return
    fi
    if [[ $command == merge && $positional == 0 ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
    fi
    case $positional in
        0)
            if [[ $command != add ]]; then
                mapfile -t COMPREPLY < <(compgen -W 'show edit month clean check ics vdir notify add merge holidays' -- "$cur")
            fi
            ;;
        1)
            [[ $command == holidays ]] && return
            # Folder names may hold blanks: one name a line, quoted by bash.
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            ;;
    esac
}
complete -F _kolven_cli kolven-cli
