#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of lockwren-cli side by side on the same file, rounds
# interleaved, best and median of each: for checking that a change costs no
# speed. Usage: bench/compare_builds.sh OLD_CLI NEW_CLI [FOLDER] [SIZE_MIB]
set -euo pipefail
old=$1 new=$2
folder=${3:-/dev/shm}
size_mib=${4:-1024}
rounds=${ROUNDS:-5}
work=$(mktemp -d "$folder/lockwren-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c $((size_mib * 1024 * 1024)) /dev/urandom > "$work/data.bin"
echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# Seconds one command takes; setup and cleanup are not timed.
timed() {
  local start end
  sync
  start=$(date +%s.%N)
  bash -c "$1" >/dev/null 2>&1 || { echo "failed: $1" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN{ printf "%.3f\n", e - s }'
}

declare -A times
for round in $(seq "$rounds"); do
  for build in old new; do
    cli=${!build}
    cd "$work"
    times[$build encrypt]+="$(timed "echo pw | $cli encrypt --password-stdin --quiet data.bin") "
    mv data_bin.lwx copy.lwx
    times[$build decrypt]+="$(timed "mv data.bin keep.bin; echo pw | $cli decrypt --password-stdin --quiet copy.lwx; mv copy keep.out") "
    rm -f keep.out copy.lwx; mv keep.bin data.bin
    times[$build hash]+="$(timed "$cli hash data.bin") "
    cp data.bin victim.bin
    times[$build wipe1]+="$(timed "$cli wipe --passes 1 --quiet victim.bin") "
  done
done

stats() {  # best and median of a list of seconds
  tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n |
    awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f / %.3f", v[1], m }'
}
printf '%-8s %-20s %-20s %s\n' what "old best / median" "new best / median" "new / old (median)"
for what in encrypt decrypt hash wipe1; do
  o=$(stats "${times[old $what]}") n=$(stats "${times[new $what]}")
  ratio=$(awk -v a="${o##* }" -v b="${n##* }" 'BEGIN{ printf "%.2f", b / a }')
  printf '%-8s %-20s %-20s %s\n' "$what" "$o s" "$n s" "$ratio"
done
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
