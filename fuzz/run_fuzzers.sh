#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the two decryption fuzzers, starting from small valid files: the
# in-memory one for most of the time, the on-disk one for the rest.
# Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=${2:-60}
disk_seconds=$((seconds / 4))
memory_seconds=$((seconds - disk_seconds))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
for size in 0 1 100 65536 65537 140000; do
  head -c "$size" /dev/urandom > "$work/seed$size"
  echo fuzz | "$build/cli/lockwren-cli" encrypt --password-stdin --quiet "$work/seed$size"
  mv "$work/seed${size}.lwx" "$work/corpus/"
done

run() {
  local name=$1 time=$2
  cp -r "$work/corpus" "$work/corpus-$name"
  "$build/fuzz/$name" -max_total_time="$time" -max_len=300000 -print_final_stats=1 \
    "$work/corpus-$name" > "$work/$name.log" 2>&1 || { tail -n 60 "$work/$name.log"; return 1; }
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
  echo "$name: no crash, no leak in ${time} s: ${runs} inputs, $((runs / time)) per second"
}
run open_fuzzer "$memory_seconds"
run decrypt_file_fuzzer "$disk_seconds"
