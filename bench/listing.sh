#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Listing speed of the window's two file lists against `ls -l` on the same
# folders (10 000 and 100 000 files), the time from starting the application
# to its first paint, and how the lists follow a folder that another program
# fills with 100 000 files.
#
# Usage: bench/listing.sh [FOLDER]
#   FOLDER  where the test folders are made (default /tmp); try a disk too
# LOCKWREN_BENCH names the benchmark binary (default build/app/lockwren_listing_bench).
# RUNS (default 3) runs per figure; the best one counts.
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

# Another program fills a shown folder with 100 000 files: the lists follow
# it, gathering the changes, while the window keeps answering.
mkdir -p "$work/filled"
read -r updates stall caught < <("$bench" follow "$work/filled" 100000 2>/dev/null)
echo "a shown folder filled with 100 000 files: $updates updates of the lists," \
     "the window never busy longer than $stall ms, all shown $caught ms after the last file"
