# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for lockwren-cli: commands, their options, the passes of
# a wipe, and files (.lwx files for decrypt and verify).

_lockwren_cli() {
    local cur prev words cword
    _init_completion -n = || return

    local commands="encrypt decrypt verify hash wipe"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local command=${words[1]} options="--recursive --keep-going --quiet --help"
    case $command in
        encrypt | decrypt | verify) options+=" --password-stdin" ;;
        wipe) options+=" --passes=" ;;
        hash) ;;
        *) return ;;
    esac

    local i
    for ((i = 2; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && { _lockwren_cli_files "$command"; return; }
    done

    case $prev in
        -p | --passes)
            [[ $command == wipe ]] && COMPREPLY=($(compgen -W "0 1 2 3" -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == --passes=* ]]; then
        COMPREPLY=($(compgen -W "0 1 2 3" -- "${cur#--passes=}"))
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _lockwren_cli_files "$command"
}

# Folders always (for -r and for the way down); files by what the command takes.
_lockwren_cli_files() {
    case $1 in
        decrypt | verify) _filedir '@(lwx|LWX|Lwx)' ;;
        *) _filedir ;;
    esac
}

complete -F _lockwren_cli lockwren-cli
