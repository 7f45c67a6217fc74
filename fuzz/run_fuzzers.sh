#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the three decryption fuzzers, starting from small valid files: the
# in-memory one of format 1 for half the time, format 2's in-memory one and
# the on-disk one (both formats) for a quarter each, two at once.
# Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=${2:-60}
disk_seconds=$((seconds / 4))
format2_seconds=$((seconds / 4))
memory_seconds=$((seconds - disk_seconds - format2_seconds))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/corpus2"
for size in 0 1 100 65536 65537 140000; do
  head -c "$size" /dev/urandom > "$work/seed$size"
  if [ "$size" -gt 0 ]; then
    echo fuzz | "$build/cli/lockwren-cli" encrypt --password-stdin --quiet "$work/seed$size"
    mv "$work/seed${size}.lwx" "$work/corpus/"
  fi
  # The cheapest cost, which open2_fuzzer derives for.
  echo fuzz | "$build/cli/lockwren-cli" encrypt --password-stdin --quiet --format=2 \
    --kdf-memory=1 --kdf-passes=1 -o "$work/corpus2/seed$size.lwx" "$work/seed$size"
done
cp "$work"/corpus2/* "$work/corpus/"

# The on-disk fuzzer derives whatever cost a mutated header asks for, up to
# the reader's limit of 4 GiB: its memory limit leaves room for that.
run() {
  local name=$1 time=$2 corpus=$3
  cp -r "$work/$corpus" "$work/corpus-$name"
  "$build/fuzz/$name" -max_total_time="$time" -max_len=300000 -print_final_stats=1 \
    -rss_limit_mb=6144 \
    "$work/corpus-$name" > "$work/$name.log" 2>&1 || { tail -n 60 "$work/$name.log"; return 1; }
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
  echo "$name: no crash, no leak in ${time} s: ${runs} inputs, $((runs / time)) per second"
}
# One core for the format 1 fuzzer, the other for the two that share the
# other half of the time: SECONDS in all, SECONDS / 2 by the clock.
run open_fuzzer "$memory_seconds" corpus > "$work/open_fuzzer.report" 2>&1 &
format1=$!
status=0
run open2_fuzzer "$format2_seconds" corpus2 || status=1
run decrypt_file_fuzzer "$disk_seconds" corpus || status=1
wait "$format1" || status=1
cat "$work/open_fuzzer.report"
exit "$status"
