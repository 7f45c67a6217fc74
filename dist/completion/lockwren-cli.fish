# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for lockwren-cli: commands, their options, the passes of
# a wipe, the formats of encrypt, and files (.lwx files for decrypt and
# verify).

set -l commands encrypt decrypt verify hash wipe
complete -c lockwren-cli -f
complete -c lockwren-cli -n "not __fish_seen_subcommand_from $commands" -a encrypt -d 'Encrypt each file into NAME_EXT.lwx beside it'
complete -c lockwren-cli -n "not __fish_seen_subcommand_from $commands" -a decrypt -d 'Restore each .lwx file beside itself'
complete -c lockwren-cli -n "not __fish_seen_subcommand_from $commands" -a verify -d 'Check that .lwx files decrypt, writing nothing'
complete -c lockwren-cli -n "not __fish_seen_subcommand_from $commands" -a hash -d 'Print the SHA-256 of each file'
complete -c lockwren-cli -n "not __fish_seen_subcommand_from $commands" -a wipe -d 'Overwrite, truncate and delete each file'
complete -c lockwren-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version and the licence'
complete -c lockwren-cli -s h -l help -d 'Show the help'

complete -c lockwren-cli -n "__fish_seen_subcommand_from $commands" -s r -l recursive -d 'Take the files in folders and their subfolders'
complete -c lockwren-cli -n "__fish_seen_subcommand_from $commands" -s k -l keep-going -d 'Go on with the next file after a failure'
complete -c lockwren-cli -n "__fish_seen_subcommand_from $commands" -s q -l quiet -d 'Show no progress line, no warning about a weak password'
complete -c lockwren-cli -n "__fish_seen_subcommand_from encrypt decrypt verify" -s s -l password-stdin -d 'Read the password from standard input'
complete -c lockwren-cli -n "__fish_seen_subcommand_from encrypt decrypt verify" -l password-fd -x -d 'Read the password from a file descriptor'
complete -c lockwren-cli -n "__fish_seen_subcommand_from encrypt decrypt verify" -l password-file -r -F -d 'Read the password from a private file'
complete -c lockwren-cli -n "__fish_seen_subcommand_from wipe" -s p -l passes -x -a '0 1 2 3' -d 'Overwrite N times before deleting'
complete -c lockwren-cli -n "__fish_seen_subcommand_from encrypt" -l format -x -a '1\t"Readable by every version" 2\t"Argon2id, exact names, pipes"' -d 'The format written'
complete -c lockwren-cli -n "__fish_seen_subcommand_from encrypt" -s 2 -d 'Write format 2'
complete -c lockwren-cli -n "__fish_seen_subcommand_from encrypt" -l kdf-memory -x -d 'Format 2: Argon2id memory in MiB'
complete -c lockwren-cli -n "__fish_seen_subcommand_from encrypt" -l kdf-passes -x -d 'Format 2: Argon2id passes'
complete -c lockwren-cli -n "__fish_seen_subcommand_from encrypt decrypt" -s o -l output -r -F -d 'Write this file (- for standard output)'

# Files: any for encrypt, hash and wipe; .lwx files (and folders) for decrypt and verify.
complete -c lockwren-cli -n "__fish_seen_subcommand_from encrypt hash wipe" -F
complete -c lockwren-cli -n "__fish_seen_subcommand_from decrypt verify" -a '(__lockwren_cli_lwx_files)'

function __lockwren_cli_lwx_files
    set -l token (commandline -ct)
    for path in $token*
        if test -d $path
            printf '%s/\n' $path
        else if string match -qi -- '*.lwx' $path
            printf '%s\n' $path
        end
    end
end
