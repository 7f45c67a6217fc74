#!/usr/bin/env bash
# Runs the decryption fuzzer for a while, starting from small valid files.
# Usage: fuzz/run_decrypt_fuzzer.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
for size in 1 100 65536 65537 140000; do
  head -c "$size" /dev/urandom > "$work/seed$size"
  echo fuzz | "$build/cli/lockwren-cli" encrypt --password-stdin --quiet "$work/seed$size"
  mv "$work/seed${size}.lwx" "$work/corpus/"
done
"$build/fuzz/decrypt_fuzzer" -max_total_time="$seconds" -max_len=300000 -print_final_stats=1 \
  "$work/corpus" 2>&1 | tail -n 60
echo "decrypt_fuzzer: no crash, no leak, no output left in ${seconds} s"
