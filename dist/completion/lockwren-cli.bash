# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for lockwren-cli: commands, their options, the passes of
# a wipe, the formats of encrypt, password files, and files (.lwx files for
# decrypt and verify).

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
        encrypt) options+=" --password-stdin --password-fd= --password-file= --format= --kdf-memory= --kdf-passes= --output=" ;;
        decrypt) options+=" --password-stdin --password-fd= --password-file= --output=" ;;
        verify) options+=" --password-stdin --password-fd= --password-file=" ;;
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
        --format)
            COMPREPLY=($(compgen -W "1 2" -- "$cur"))
            return
            ;;
        --kdf-memory | --kdf-passes | --password-fd)
            return
            ;;
        -o | --output | --password-file)
            _filedir
            return
            ;;
    esac
    case $cur in
        --passes=*)
            COMPREPLY=($(compgen -W "0 1 2 3" -- "${cur#--passes=}"))
            return
            ;;
        --format=*)
            COMPREPLY=($(compgen -W "1 2" -- "${cur#--format=}"))
            return
            ;;
        --kdf-memory=* | --kdf-passes=* | --password-fd=*)
            return
            ;;
        --output=* | --password-file=*)
            cur=${cur#--*=}
            _filedir
            return
            ;;
    esac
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
