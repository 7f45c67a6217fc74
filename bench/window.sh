#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window against lockwren-cli on the same files: 1,000 files of 4 KiB
# encrypted, decrypted and wiped (3 passes), rounds interleaved, min and
# median of RUNS (default 5). The window runs under Xvfb (xvfb-run when no
# display is set); its times run from the dialog's answer to the finished
# state, including the one pause that shows it.
#
# Usage: bench/window.sh [FOLDER]
#   FOLDER  where the files are made (default /tmp); try tmpfs and a disk
# LOCKWREN_WINDOW_BENCH, LOCKWREN_CLI name the binaries (default in build/).
# FILES (default 1000) and SIZE (bytes, default 4096) change the set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${LOCKWREN_WINDOW_BENCH:-$root/build/app/lockwren_window_bench}
cli=${LOCKWREN_CLI:-$root/build/cli/lockwren-cli}
base=${1:-/tmp}
runs=${RUNS:-5}
files=${FILES:-1000}
size=${SIZE:-4096}
for binary in "$bench" "$cli"; do
  [ -x "$binary" ] || { echo "build $(basename "$binary") first (cmake -S . -B build -DLOCKWREN_BUILD_BENCHMARKS=ON && cmake --build build)" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

work=$(mktemp -d "$base/lockwren-window-XXXXXX")
trap 'rm -rf "$work"' EXIT

make_files() {  # $1: folder
  rm -rf "$1"
  mkdir -p "$1"
  python3 - "$1" "$files" "$size" <<'PY'
import os, sys
folder, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for i in range(count):
    with open(os.path.join(folder, f"file_{i:04d}.dat"), "wb") as f:
        f.write(os.urandom(size))
PY
  sync
}

ms_of() {  # runs "$@", prints its wall time in ms
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

cli_round() {  # $1: folder; prints "ENCRYPT_MS DECRYPT_MS WIPE_MS"
  local dir=$1 e d w
  e=$(ms_of bash -c "echo pw | '$cli' encrypt --password-stdin --quiet '$dir'/*.dat")
  find "$dir" -name '*.dat' -delete
  d=$(ms_of bash -c "echo pw | '$cli' decrypt --password-stdin --quiet '$dir'/*.lwx")
  w=$(ms_of bash -c "'$cli' wipe --passes 3 --quiet '$dir'/*.dat")
  echo "$e $d $w"
}

declare -a win_enc win_dec win_wipe cli_enc cli_dec cli_wipe
for round in $(seq "$runs"); do
  make_files "$work/window"
  read -r n e d w < <("$bench" "$work/window")
  [ "$n" = "$files" ] || { echo "the window saw $n files, not $files" >&2; exit 1; }
  win_enc+=("$e"); win_dec+=("$d"); win_wipe+=("$w")
  make_files "$work/cli"
  read -r e d w < <(cli_round "$work/cli")
  cli_enc+=("$e"); cli_dec+=("$d"); cli_wipe+=("$w")
  echo "round $round: window ${win_enc[-1]} / ${win_dec[-1]} / ${win_wipe[-1]} ms," \
       "lockwren-cli ${cli_enc[-1]} / ${cli_dec[-1]} / ${cli_wipe[-1]} ms" >&2
done

stats() {  # min and median of the arguments
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%d %d\n", v[1], v[int((NR + 1) / 2)] }'
}

echo "$files files of $size bytes in $base, $runs rounds (min / median, ms)"
printf "%-8s %16s %16s\n" "" "window" "lockwren-cli"
for op in enc dec wipe; do
  declare -n w="win_$op" c="cli_$op"
  read -r wmin wmed < <(stats "${w[@]}")
  read -r cmin cmed < <(stats "${c[@]}")
  printf "%-8s %7s / %6s %7s / %6s\n" "$op" "$wmin" "$wmed" "$cmin" "$cmed"
  unset -n w c
done
