#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Throughput of lockwren-cli against the tools a user might pick instead, on
# one file of random bytes, and the CLI's peak memory. Best of RUNS, not
# interleaved: a quick look on one machine; bench/figures.sh gives the
# README's figures, rounds interleaved, with the load.
#
# Usage: bench/crypto_throughput.sh [FOLDER] [SIZE_MIB]
#   FOLDER    where the test file lives (default /dev/shm); run it on a disk too
#   SIZE_MIB  size of the test file (default 1024)
# LOCKWREN_CLI names the binary (default build/cli/lockwren-cli).
# BIG_MIB=8192 also measures peak memory on a sparse file of that size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${LOCKWREN_CLI:-$root/build/cli/lockwren-cli}
folder=${1:-/dev/shm}
size_mib=${2:-1024}
runs=${RUNS:-3}

source "$root/scripts/deps.sh"
lockwren_install_missing openssl age gnupg coreutils time
[ -x "$cli" ] || { echo "build lockwren-cli first (scripts/test.sh or cmake --build build)" >&2; exit 1; }

work=$(mktemp -d "$folder/lockwren-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
bytes=$((size_mib * 1024 * 1024))
head -c "$bytes" /dev/urandom > data.bin
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
age-keygen -o age.key 2>/dev/null
age_recipient=$(age-keygen -y age.key)

# Best wall time of $runs runs, in seconds. "setup" runs untimed before each
# run and "cleanup" after it. A failing command ends the benchmark.
best_time() {
  local command=$1 cleanup=${2:-true} setup=${3:-true} best="" start end t
  for _ in $(seq "$runs"); do
    bash -c "$setup"
    sync
    start=$(date +%s.%N)
    bash -c "$command" >/dev/null 2>"$work/stderr.out" || { cat "$work/stderr.out" >&2; echo "failed: $command" >&2; exit 1; }
    end=$(date +%s.%N)
    bash -c "$cleanup"
    t=$(awk -v s="$start" -v e="$end" 'BEGIN{ printf "%.3f", e - s }')
    if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
  done
  echo "$best"
}

peak_kib() {  # of the heaviest process of the command, in KiB
  /usr/bin/time -f "%M" -o "$work/time.out" bash -c "$1" >/dev/null 2>&1
  tail -n 1 "$work/time.out"
}

mbps() { awk -v b="$bytes" -v t="$1" 'BEGIN{ if (t <= 0) t = 0.001; printf "%.0f", b / t / 1e6 }'; }

openssl_speed() {  # MB/s at 16 KiB blocks
  openssl speed -evp "$1" -bytes 16384 -seconds 3 2>/dev/null | tail -n 1 |
    awk '{ v = $NF; sub(/k$/, "", v); printf "%.0f", v * 1000 / 1e6 }'
}

echo "Lockwren throughput: ${size_mib} MiB of random bytes in $folder ($(nproc) cores), best of $runs"
echo

# Every peer's output is synced, file and folder, as Lockwren syncs what it makes.
t_cp=$(best_time "cp data.bin copy.bin && sync copy.bin ." "rm -f copy.bin")
gcm_mbps=$(openssl_speed aes-256-gcm)
sha_mbps=$(openssl_speed sha256)
t_gcm=$(awk -v b="$bytes" -v r="$gcm_mbps" 'BEGIN{ printf "%.3f", b / (r * 1e6) }')

t_enc=$(best_time "echo pw | '$cli' encrypt --password-stdin --quiet data.bin" "rm -f data_bin.lwx")
echo pw | "$cli" encrypt --password-stdin --quiet data.bin
mkdir out && mv data_bin.lwx out/
t_dec=$(best_time "echo pw | '$cli' decrypt --password-stdin --quiet out/data_bin.lwx" "rm -f out/data.bin")
t_hash=$(best_time "'$cli' hash data.bin")
t_sha256sum=$(best_time "sha256sum data.bin")
t_ctr=$(best_time "openssl enc -aes-256-ctr -pbkdf2 -pass pass:pw -in data.bin -out data.ctr && sync data.ctr ." "rm -f data.ctr")
t_age=$(best_time "age -r $age_recipient -o data.age data.bin && sync data.age ." "rm -f data.age")
t_gpg=$(best_time "gpg --batch --yes --pinentry-mode loopback --passphrase pw --symmetric --cipher-algo AES256 --compress-algo none -o data.gpg data.bin && sync data.gpg ." "rm -f data.gpg")
copy="cp data.bin w.bin"
t_wipe1=$(best_time "'$cli' wipe --passes 1 --quiet w.bin" "rm -f w.bin" "$copy")
# The same patterns: one pass of zeros; for three, shred's nearest (random,
# random, zeros) has one random pass more than Lockwren's (zeros, ones,
# random), so that ratio is a bound in Lockwren's favour.
t_shred1=$(best_time "shred -n 0 -z --remove=unlink w.bin" "rm -f w.bin" "$copy")
t_wipe3=$(best_time "'$cli' wipe --passes 3 --quiet w.bin" "rm -f w.bin" "$copy")
t_shred3=$(best_time "shred -n 2 -z --remove=unlink w.bin" "rm -f w.bin" "$copy")

row() { printf "%-38s %8s s %8s MB/s   %s\n" "$1" "$2" "$(mbps "$2")" "${3:-}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ printf "%.2f", a / b }'; }
limit=$(awk -v c="$t_cp" -v g="$t_gcm" 'BEGIN{ printf "%.3f", 1.25 * (c + g) }')

printf "%-38s %10s %13s   %s\n" "what" "time" "throughput" "note"
row "cp (the I/O limit)" "$t_cp"
printf "%-38s %10s %8s MB/s\n" "openssl speed aes-256-gcm, 16 KiB" "" "$gcm_mbps"
printf "%-38s %10s %8s MB/s\n" "openssl speed sha256, 16 KiB" "" "$sha_mbps"
row "lockwren-cli encrypt" "$t_enc" "target <= $limit s (1.25 x (cp + GCM)); x$(ratio "$t_enc" "$limit") of it"
row "lockwren-cli decrypt" "$t_dec" "x$(ratio "$t_dec" "$limit") of the same target"
row "openssl enc -aes-256-ctr" "$t_ctr" "lockwren encrypt is x$(ratio "$t_ctr" "$t_enc") faster"
row "age (X25519, ChaCha20-Poly1305)" "$t_age" "lockwren encrypt is x$(ratio "$t_age" "$t_enc") faster"
row "gpg --symmetric AES256, no compression" "$t_gpg" "lockwren encrypt is x$(ratio "$t_gpg" "$t_enc") faster"
row "lockwren-cli hash" "$t_hash" "$(awk -v m="$(mbps "$t_hash")" -v s="$sha_mbps" 'BEGIN{ printf "%.0f%% of openssl sha256 (target >= 90%%)", 100 * m / s }')"
row "sha256sum" "$t_sha256sum" "lockwren hash is x$(ratio "$t_sha256sum" "$t_hash") faster"
row "lockwren-cli wipe, 1 pass" "$t_wipe1" "x$(ratio "$t_shred1" "$t_wipe1") the speed of shred"
row "shred -n 0 -z (one pass of zeros)" "$t_shred1"
row "lockwren-cli wipe, 3 passes" "$t_wipe3" "x$(ratio "$t_shred3" "$t_wipe3") the speed of shred"
row "shred -n 2 -z (random, random, zeros)" "$t_shred3"

echo
enc_peak=$(peak_kib "echo pw | '$cli' encrypt --password-stdin --quiet data.bin"); rm -f data_bin.lwx
hash_peak=$(peak_kib "'$cli' hash data.bin")
echo "peak memory of lockwren-cli on ${size_mib} MiB: encrypt $((enc_peak / 1024)) MiB, hash $((hash_peak / 1024)) MiB (target < 32 MiB)"
if [ -n "${BIG_MIB:-}" ]; then
  truncate -s "${BIG_MIB}M" sparse.bin
  big_peak=$(peak_kib "echo pw | '$cli' encrypt --password-stdin --quiet sparse.bin"); rm -f sparse_bin.lwx
  echo "peak memory of lockwren-cli encrypt on ${BIG_MIB} MiB: $((big_peak / 1024)) MiB"
fi
