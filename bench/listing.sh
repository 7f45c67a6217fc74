#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Listing speed of the window's two file lists against `ls -l` on the same
# folders (10 000 and 100 000 files), the time from starting the application
# to its first paint, how the lists follow a folder that another program
# fills with 100 000 files, and the window started on folders of 100 000 and
# 1 000 000 files: its first paint with files and the whole folder shown,
# both from process start, and memory per entry, beside `ls -l`.
#
# Usage: bench/listing.sh [FOLDER]
#   FOLDER  where the test folders are made (default /tmp); try a disk too
# LOCKWREN_BENCH names the benchmark binary (default build/app/lockwren_listing_bench).
# RUNS (default 3) runs per figure; the best one counts.
# PARTS (default "list follow open") which of the three parts run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${LOCKWREN_BENCH:-$root/build/app/lockwren_listing_bench}
base=${1:-/tmp}
runs=${RUNS:-3}
[ -x "$bench" ] || { echo "build lockwren_listing_bench first (cmake -S . -B build -DLOCKWREN_BUILD_BENCHMARKS=ON && cmake --build build)" >&2; exit 1; }

work=$(mktemp -d "$base/lockwren-listing-XXXXXX")
trap 'rm -rf "$work"' EXIT

# A folder like a user's: mostly plain files of several types, one in ten
# encrypted, a few subfolders.
make_folder() {
  local dir=$1 count=$2
  mkdir -p "$dir"
  python3 - "$dir" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
kinds = [".txt", ".pdf", ".jpg", ".docx", ".zip", ".csv", ".png", ".mp3", ".lwx"]
for i in range(count):
    ext = ".lwx" if i % 10 == 9 else kinds[i % 8]
    with open(os.path.join(folder, f"file_{i:06d}{ext}"), "wb") as f:
        f.write(b"x" * (i % 4096))
for i in range(20):
    os.mkdir(os.path.join(folder, f"folder_{i:02d}"))
PY
}

best_of() {  # best wall time in ms of running "$@" $runs times
  local best="" start end t
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    t=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
parts=${PARTS:-list follow open}
if [[ " $parts " == *" list "* ]]; then
# Both are timed from the start of their process, as a user waits for them:
# the lists' figure includes starting Qt and the window, as ls -l's includes
# its own start. The lists' time inside their process is shown beside it.
printf "%-8s %10s %10s %14s %14s %10s\n" files plain encrypted "lists ms" "in-process ms" "ls -l ms"
for count in 10000 100000; do
  dir="$work/f$count"
  make_folder "$dir" "$count"
  ls -l "$dir" >/dev/null  # warm the cache for both
  read -r plain encrypted ms < <("$bench" list "$dir" "$runs" 2>/dev/null)
  lists_ms=$(best_of "$bench" list "$dir" 1)
  ls_ms=$(best_of ls -l "$dir")
  printf "%-8s %10s %10s %14s %14s %10s\n" "$count" "$plain" "$encrypted" "$lists_ms" "$ms" "$ls_ms"
done

best=""
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  painted=$("$bench" startup 2>/dev/null | tail -n 1)
  t=$(( painted - start / 1000000 ))
  if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
done
echo "start-up to first paint: ${best} ms (QT_QPA_PLATFORM=$QT_QPA_PLATFORM)"
fi

# Another program fills a shown folder with 100 000 files: the lists follow
# it, gathering the changes, while the window keeps answering.
if [[ " $parts " == *" follow "* ]]; then
mkdir -p "$work/filled"
read -r updates stall caught < <("$bench" follow "$work/filled" 100000 2>/dev/null)
echo "a shown folder filled with 100 000 files: $updates updates of the lists," \
     "the window never busy longer than $stall ms, all shown $caught ms after the last file"
fi

# The window started on a large folder, against `ls -l` of it, both timed
# from the start of the process. The window runs with settings and a
# runtime folder of its own, so that no running Lockwren takes the start.
[[ " $parts " == *" open "* ]] || exit 0
private=$(mktemp -d "$base/lockwren-listing-env-XXXXXX")
trap 'rm -rf "$work" "$private"' EXIT
mkdir -m 700 "$private/run"
empty="$work/empty"
mkdir -p "$empty"
open_window() {  # prints: first-paint-ms all-shown-ms plain encrypted peak-KiB
  local start line
  start=$(date +%s%N)
  line=$(XDG_CONFIG_HOME="$private" XDG_RUNTIME_DIR="$private/run" "$bench" open "$1" 2>/dev/null | tail -n 1)
  read -r painted all plain encrypted peak <<<"$line"
  echo "$(( painted - start / 1000000 )) $(( all - start / 1000000 )) $plain $encrypted $peak"
}
ls_first_byte() {  # ms from start to the first byte of ls -l, to its end, and its peak KiB
  python3 - "$1" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
p = subprocess.Popen(["ls", "-l", sys.argv[1]], stdout=subprocess.PIPE)
p.stdout.read(1)
first = time.monotonic()
while p.stdout.read(1 << 20):
    pass
p.wait()
end = time.monotonic()
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(int((first - start) * 1000), int((end - start) * 1000), peak)
PY
}
read -r _ _ _ _ base_kib < <(open_window "$empty")
printf "\n%-9s %12s %12s %10s %12s %12s %10s\n" files "first paint" "all shown" "B/entry" \
  "ls 1st byte" "ls -l done" "ls B/ent"
for count in 100000 1000000; do
  dir="$work/open$count"
  make_folder "$dir" "$count"
  ls -l "$dir" >/dev/null
  best_paint="" best_all="" peak=""
  for _ in $(seq "$runs"); do
    read -r paint all plain encrypted kib < <(open_window "$dir")
    if [ -z "$best_paint" ] || [ "$paint" -lt "$best_paint" ]; then best_paint=$paint; fi
    if [ -z "$best_all" ] || [ "$all" -lt "$best_all" ]; then best_all=$all; fi
    peak=$kib
  done
  read -r ls_first ls_done ls_kib < <(ls_first_byte "$dir")
  per_entry=$(( (peak - base_kib) * 1024 / count ))
  printf "%-9s %10s ms %10s ms %10s %9s ms %9s ms %10s\n" "$count" "$best_paint" "$best_all" \
    "$per_entry" "$ls_first" "$ls_done" "$(( ls_kib * 1024 / count ))"
  rm -rf "$dir"
done
