#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every figure of the README's speed table against its anchor, measured in
# one run on one machine: each lockwren-cli figure is timed right beside
# the tool it is compared with, rounds interleaved, best and median of RUNS
# rounds after one untimed warm-up round that also takes each lockwren-cli
# command's peak memory. The load average is printed with every round: on
# a shared machine only ratios measured side by side mean anything.
#
#   one call on a 4 KiB file        hash / sha256sum, encrypt / age -R
#   one call over SMALL x 4 KiB     hash / sha256sum and openssl dgst,
#                                   encrypt / 7z a -mx0 -mhe (no compression,
#                                   like Lockwren; -mx5, 7-Zip's default, shown
#                                   apart), decrypt / 7z x, wipe 1 pass (0x00)
#                                   / shred -n0 -z, wipe 3 passes (0x00, 0xFF,
#                                   random) / shred -n2 -z (random, random,
#                                   0x00: one random pass more than ours, so
#                                   that ratio favours Lockwren: a lower bound)
#   MANY x 1 MiB                    encrypt / the same bytes as one file
#   those bytes on tmpfs            encrypt, decrypt / cp
#   those bytes on the disk, synced encrypt, decrypt / dd conv=fdatasync
#   format 2 beside format 1        one call on 4 KiB at the default Argon2id
#                                   cost (the derivation's time), encrypt and
#                                   decrypt of FORMAT2_SMALL x 4 KiB in one call,
#                                   and of the MANY MiB on tmpfs (also beside cp)
#   the window (bench/window.sh)    encrypt, decrypt, wipe of 1,000 x 4 KiB
#   small files on ext4             bench/small_files_disk.sh (as root: on a
#   (bench/small_files_disk.sh)     loop-mounted image), SMALL x 4 KiB beside
#                                   a durable write loop, journal commits
#
# Every peer is synced where Lockwren syncs (each new file and its folder:
# `sync FILE... FOLDER` after cp, age, 7z; dd with conv=fdatasync; shred
# syncs each pass itself), and the warm-up round takes every command's peak
# memory, the peers' too (/usr/bin/time -f %M).
#
# Format 2's batch and large figures use the cheapest Argon2id cost
# (--kdf-memory=1 --kdf-passes=1), so that they show what the format itself
# costs; the one derivation a run makes at the default cost is its own figure.
#
# Usage: bench/figures.sh [TMPFS_FOLDER] [DISK_FOLDER]
#   TMPFS_FOLDER  default /dev/shm;  DISK_FOLDER  default /var/tmp (use an ext4 one)
# RUNS (default 5) rounds; CALLS (default 100) calls per one-call figure;
# SMALL (default 10000) files in the batch; FORMAT2_SMALL (default 1000) in
# format 2's; FORMAT2_CALLS (default 5) calls that each derive at the default
# cost; MANY (default 1000) files of 1 MiB, whose bytes also make the large
# file; WINDOW=0 leaves the window out, SMALL_DISK=0 the small files on ext4.
# LOCKWREN_CLI names the binary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${LOCKWREN_CLI:-$root/build/cli/lockwren-cli}
tmpfs=${1:-/dev/shm}
disk=${2:-/var/tmp}
runs=${RUNS:-5}
calls=${CALLS:-100}
small=${SMALL:-10000}
small2=${FORMAT2_SMALL:-1000}
calls2=${FORMAT2_CALLS:-5}
many=${MANY:-1000}
window=${WINDOW:-1}
small_disk=${SMALL_DISK:-1}

source "$root/scripts/deps.sh"
lockwren_install_missing "${LOCKWREN_BENCH_PACKAGES[@]}"
[ -x "$cli" ] || { echo "build lockwren-cli first (cmake --build build)" >&2; exit 1; }

work=$(mktemp -d "$tmpfs/lockwren-figures-XXXXXX")
dwork=$(mktemp -d "$disk/lockwren-figures-XXXXXX")
trap 'rm -rf "$work" "$dwork"' EXIT
times=$work/times   # "key nanoseconds" per timed run
peaks=$work/peaks   # "key KiB" per command

load() { cut -d' ' -f1-3 /proc/loadavg; }

# Random files: $1 folder, $2 count, $3 bytes each.
make_files() {
  mkdir -p "$1"
  python3 - "$@" <<'PY'
import os, sys
folder, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for i in range(count):
    with open(os.path.join(folder, f"f{i:05d}.dat"), "wb") as f:
        f.write(os.urandom(size))
PY
}

# peak KEY COMMAND...: runs a command (perhaps given the password by
# with_password) and keeps its peak memory: of the largest process it runs.
peak() {
  local key=$1 input=/dev/null
  shift
  if [ "$1" = with_password ]; then
    input=$work/password
    shift
  fi
  # A shell function runs in bash; time reports its largest process.
  [ "$(type -t "$1")" = function ] && set -- bash -c '"$@"' _ "$@"
  /usr/bin/time -f "%M" -o "$work/time.out" "$@" <"$input" >/dev/null 2>"$work/err" ||
    { cat "$work/err" >&2; echo "failed: $*" >&2; exit 1; }
  echo "$key $(tail -n 1 "$work/time.out")" >>"$peaks"
}

# This machine is a virtual one: memory that the guest has not used for a
# while goes back to the host, and the next command that fills it with a
# large file pays ~2 s of kernel time per GiB to get it again (dd shows it as
# plainly as lockwren-cli). Before each large command the same amount is
# written and freed again, untimed, so that every tool finds memory alike.
touch_memory() {
  head -c $((many << 20)) /dev/zero >"$work/scratch"
  rm -f "$work/scratch"
}

round_number=0  # 0: the warm-up, untimed, where peak memory is taken
# timed KEY COMMAND...: runs the command, and in a timed round records its
# wall time. In the warm-up round it runs under /usr/bin/time for its peak
# memory instead (a loop of one call per file: its own figure, below).
timed() {
  local key=$1 start end
  shift
  if [ "$round_number" -eq 0 ]; then
    if [[ $key != *_call_* ]]; then
      peak "$key" "$@"
    else
      "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; echo "failed: $*" >&2; exit 1; }
    fi
    return
  fi
  start=$(date +%s%N)
  "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo "$key $(( end - start ))" >>"$times"
}

# One process per file, as a script writer would call them.
each_sha256sum() { local f; for f in "$work"/calls/*.dat; do sha256sum "$f"; done; }
each_hash() { local f; for f in "$work"/calls/*.dat; do "$cli" hash "$f"; done; }
each_age() {
  local f
  for f in "$work"/calls/*.dat; do
    age -R "$work/recipients" -o "$f.age" "$f" && sync "$f.age" "$work/calls"
  done
}
each_encrypt() {
  local f
  for f in "$work"/calls/*.dat; do "$cli" encrypt --password-stdin --quiet "$f" <<<pw; done
}
with_password() { "$@" <<<pw; }
# The peers, synced as Lockwren syncs what it makes: every new file, and its folder.
synced_cp() { cp "$1" "$2" && sync "$2" "$(dirname "$2")"; }
synced_7z_a() { 7z a "$@" && sync "$work/batch.7z" "$work"; }
synced_dd() { dd if="$1" of="$2" bs=1M conv=fdatasync status=none && sync "$(dirname "$2")"; }
synced_7z_x() { 7z x "$@" && sync "$work"/x/*.dat "$work/x"; }
# /usr/bin/time runs them through bash.
export work
export -f synced_cp synced_dd synced_7z_a synced_7z_x
cheap2=(--format=2 --kdf-memory=1 --kdf-passes=1)
each_encrypt2() {
  local f files=("$work"/calls/*.dat)
  for f in "${files[@]:0:$calls2}"; do
    "$cli" encrypt --password-stdin --quiet -2 "$f" <<<pw
  done
}

echo "Lockwren figures: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 |
  sed 's/^ *//'), $(free -g | awk '/Mem:/ { print $2 }') GiB"
echo "tmpfs: $tmpfs, disk: $disk ($(stat -f -c %T "$disk")); $runs rounds after a warm-up"
echo "load at the start: $(load)"

echo pw >"$work/password"
age-keygen -o "$work/age.key" 2>/dev/null
age-keygen -y "$work/age.key" >"$work/recipients"
make_files "$work/calls" "$calls" 4096
make_files "$work/batch" "$small" 4096
make_files "$work/batch2" "$small2" 4096
make_files "$work/many" "$many" $((1 << 20))
cat "$work"/many/*.dat >"$work/large.bin"
cp "$work/large.bin" "$dwork/large.bin"
mkdir -p "$work/dec" "$work/x" "$work/manyout" "$dwork/dec" "$work/dec1" "$work/dec2"
sync

for round_number in $(seq 0 "$runs"); do
  echo "round $round_number$([ "$round_number" -eq 0 ] && echo ' (warm-up)'): load $(load)" >&2
  # One call on a 4 KiB file.
  if [ "$round_number" -eq 0 ]; then
    peak lw_call_hash "$cli" hash "$work/calls/f00000.dat"
    peak lw_call_encrypt with_password "$cli" encrypt --password-stdin "$work/calls/f00000.dat"
    rm -f "$work"/calls/*.lwx
  fi
  timed an_call_sha256sum each_sha256sum
  timed lw_call_hash each_hash
  timed an_call_age each_age
  timed lw_call_encrypt each_encrypt
  rm -f "$work"/calls/*.age "$work"/calls/*.lwx
  # Format 2: one Argon2id at the default cost in every call.
  timed lw_call_encrypt2 each_encrypt2
  rm -f "$work"/calls/*.lwx

  # Format 2 beside format 1, FORMAT2_SMALL files in one call each way.
  batch2=("$work"/batch2/*.dat)
  timed lw_f1_small_encrypt with_password "$cli" encrypt --password-stdin --quiet "${batch2[@]}"
  find "$work/batch2" -name '*.lwx' -exec mv -t "$work/dec1" {} +
  timed lw_f2_small_encrypt with_password "$cli" encrypt --password-stdin --quiet "${cheap2[@]}" \
    "${batch2[@]}"
  find "$work/batch2" -name '*.lwx' -exec mv -t "$work/dec2" {} +
  timed lw_f1_small_decrypt with_password "$cli" decrypt --password-stdin --quiet "$work"/dec1/*.lwx
  timed lw_f2_small_decrypt with_password "$cli" decrypt --password-stdin --quiet "$work"/dec2/*.lwx
  rm -rf "$work"/dec1/* "$work"/dec2/*

  # One call over the batch. The files the decrypts make are the wipes' files.
  batch=("$work"/batch/*.dat)
  timed an_batch_sha256sum sha256sum "${batch[@]}"
  timed an_batch_dgst openssl dgst -sha256 "${batch[@]}"
  timed lw_batch_hash "$cli" hash "${batch[@]}"
  timed an_batch_7z5 7z a -mhe=on -ppw -bd "$work/batch5.7z" "${batch[@]}"
  timed an_batch_7z synced_7z_a -mx0 -mhe=on -ppw -bd "$work/batch.7z" "${batch[@]}"
  timed lw_batch_encrypt with_password "$cli" encrypt --password-stdin --quiet "${batch[@]}"
  find "$work/batch" -name '*.lwx' -exec mv -t "$work/dec" {} +
  timed an_batch_7z_x synced_7z_x -ppw -bd -o"$work/x" "$work/batch.7z"
  timed lw_batch_decrypt with_password "$cli" decrypt --password-stdin --quiet "$work"/dec/*.lwx
  # Wiping: one zero pass each way, on half of the files; three passes on the other half.
  xs=("$work"/x/*.dat) ds=("$work"/dec/*.dat)
  half=$((small / 2))
  timed an_batch_shred1 shred -n0 -z --remove=unlink "${xs[@]:0:$half}"
  timed lw_batch_wipe1 "$cli" wipe --passes 1 --quiet "${ds[@]:0:$half}"
  timed an_batch_shred shred -n2 -z --remove=unlink "${xs[@]:$half}"
  timed lw_batch_wipe "$cli" wipe --passes 3 --quiet "${ds[@]:$half}"
  rm -rf "$work/batch.7z" "$work/batch5.7z" "$work"/dec/* "$work"/x/*

  # Many files against the same bytes as one.
  touch_memory
  timed lw_many_encrypt with_password "$cli" encrypt --password-stdin --quiet "$work"/many/*.dat
  find "$work/many" -name '*.lwx' -delete
  touch_memory
  timed lw_one_encrypt with_password "$cli" encrypt --password-stdin --quiet "$work/large.bin"
  mv "$work/large_bin.lwx" "$work/dec/"

  # 1 GiB on tmpfs.
  touch_memory
  timed an_tmpfs_cp synced_cp "$work/large.bin" "$work/copy.bin"
  rm -f "$work/copy.bin"
  touch_memory
  timed lw_tmpfs_encrypt with_password "$cli" encrypt --password-stdin --quiet "$work/large.bin"
  rm -f "$work/large_bin.lwx"
  touch_memory
  timed lw_tmpfs_decrypt with_password "$cli" decrypt --password-stdin --quiet \
    "$work/dec/large_bin.lwx"
  rm -f "$work"/dec/*
  touch_memory
  timed lw_f2_tmpfs_encrypt with_password "$cli" encrypt --password-stdin --quiet "${cheap2[@]}" \
    "$work/large.bin"
  mv "$work/large_bin.lwx" "$work/dec/"
  touch_memory
  timed lw_f2_tmpfs_decrypt with_password "$cli" decrypt --password-stdin --quiet \
    "$work/dec/large_bin.lwx"
  rm -f "$work"/dec/*

  # 1 GiB on the disk, every byte synced before the command ends.
  touch_memory
  timed an_disk_dd synced_dd "$dwork/large.bin" "$dwork/copy.bin"
  rm -f "$dwork/copy.bin"
  touch_memory
  timed lw_disk_encrypt with_password "$cli" encrypt --password-stdin --quiet "$dwork/large.bin"
  mv "$dwork/large_bin.lwx" "$dwork/dec/"
  touch_memory
  timed lw_disk_decrypt with_password "$cli" decrypt --password-stdin --quiet \
    "$dwork/dec/large_bin.lwx"
  rm -f "$dwork"/dec/*
  sync
done
echo "load at the end: $(load)"
echo

# best and median of a key's runs, in seconds, divided by $2 (per call or file)
stat() {
  awk -v k="$1" '$1 == k { print $2 }' "$times" | sort -n |
    awk -v d="${2:-1}" '{ v[NR] = $1 / 1e9 / d }
      END { if (!NR) exit 1; printf "%.6f %.6f\n", v[1], v[int((NR + 1) / 2)] }'
}

# row NAME LW_KEY ANCHOR_NAME ANCHOR_KEY DIVISOR TARGET_RATIO TARGET_TEXT [ANCHOR_DIVISOR]
row() {
  local name=$1 lw=$2 anchor=$3 an=$4 div=$5 limit=$6 target=$7 lb lm ab am
  read -r lb lm < <(stat "$lw" "$div")
  read -r ab am < <(stat "$an" "${8:-$div}")
  awk -v n="$name" -v a="$anchor" -v lb="$lb" -v lm="$lm" -v ab="$ab" -v am="$am" \
    -v limit="$limit" -v t="$target" 'function f(s) {
      return s < 0.1 ? sprintf("%.2f ms", s * 1000) : sprintf("%.3f s", s) }
    BEGIN { r = lm / am; rb = lb / ab
      printf "| %s | %s / %s | %s | %s / %s | %.2f (best %.2f) | %s | %s |\n", n, f(lb), f(lm),
        a, f(ab), f(am), r, rb, t, (limit == 0 ? "" : r <= limit ? "met" : "not met") }'
}

echo "| figure | lockwren-cli best / median | anchor | anchor best / median | ratio of medians | target | |"
echo "|---|---|---|---|---|---|---|"
row "one hash call, 4 KiB" lw_call_hash "one sha256sum call" an_call_sha256sum "$calls" 2 "≤ 2 ×"
row "one encrypt call, 4 KiB" lw_call_encrypt "one age -R call" an_call_age "$calls" 0.999 \
  "faster"
row "hash, $small × 4 KiB, per file" lw_batch_hash "sha256sum, one call" an_batch_sha256sum \
  "$small" 2 "≤ 2 ×"
row "hash, $small × 4 KiB, per file" lw_batch_hash "openssl dgst -sha256, one call" \
  an_batch_dgst "$small" 1.2 "≤ 1.2 ×"
row "encrypt, $small × 4 KiB" lw_batch_encrypt "7z a -mx0 -mhe=on, synced" an_batch_7z 1 0.999 \
  "faster"
row "encrypt, $small × 4 KiB" lw_batch_encrypt "7z a -mhe=on (-mx5, compresses)" an_batch_7z5 1 0 \
  "none set"
row "decrypt, $small × 4 KiB" lw_batch_decrypt "7z x, synced" an_batch_7z_x 1 0 "none set"
row "wipe 1 pass (0x00), $((small / 2)) × 4 KiB" lw_batch_wipe1 "shred -n0 -z --remove=unlink" \
  an_batch_shred1 1 0.999 "faster"
row "wipe 3 passes, $((small / 2)) × 4 KiB" lw_batch_wipe "shred -n2 -z --remove=unlink" \
  an_batch_shred 1 0.999 "faster (a lower bound: shred makes 2 random passes, we make 1)"
row "encrypt $many × 1 MiB" lw_many_encrypt "encrypt the same bytes as one file" lw_one_encrypt \
  1 1.2 "≤ 1.2 ×"
row "encrypt $many MiB, tmpfs" lw_tmpfs_encrypt "cp, synced" an_tmpfs_cp 1 1.2 "≤ 1.2 ×"
row "decrypt $many MiB, tmpfs" lw_tmpfs_decrypt "cp, synced" an_tmpfs_cp 1 1.3 "≤ 1.3 ×"
row "encrypt $many MiB, disk, synced" lw_disk_encrypt "dd conv=fdatasync" an_disk_dd 1 \
  1.15 "≤ 1.15 ×"
row "decrypt $many MiB, disk, synced" lw_disk_decrypt "dd conv=fdatasync" an_disk_dd 1 \
  1.15 "≤ 1.15 ×"
echo
echo "Format 2 beside format 1:"
echo "| figure | format 2 best / median | against | best / median | ratio of medians | target | |"
echo "|---|---|---|---|---|---|---|"
row "one encrypt call, 4 KiB, one Argon2id at the default cost" lw_call_encrypt2 \
  "format 1, the same call" lw_call_encrypt "$calls2" 0 "none set" "$calls"
row "encrypt, $small2 × 4 KiB, one call" lw_f2_small_encrypt "format 1" lw_f1_small_encrypt 1 1.1 \
  "≤ 1.1 ×"
row "decrypt, $small2 × 4 KiB, one call" lw_f2_small_decrypt "format 1" lw_f1_small_decrypt 1 1.1 \
  "≤ 1.1 ×"
row "encrypt $many MiB, tmpfs" lw_f2_tmpfs_encrypt "format 1" lw_tmpfs_encrypt 1 1 "not slower"
row "decrypt $many MiB, tmpfs" lw_f2_tmpfs_decrypt "format 1" lw_tmpfs_decrypt 1 1 "not slower"
row "encrypt $many MiB, tmpfs" lw_f2_tmpfs_encrypt "cp" an_tmpfs_cp 1 1.25 "≤ 1.25 ×"
row "decrypt $many MiB, tmpfs" lw_f2_tmpfs_decrypt "cp" an_tmpfs_cp 1 1.25 "≤ 1.25 ×"
echo
echo "Peak memory of lockwren-cli (target < 32 MiB), and of the peers:"
grep '^lw_' "$peaks" | sort -k2 -n | awk '{ printf "  %-22s %6.1f MiB\n", substr($1, 4), $2 / 1024 }'
awk '/^lw_/ && $2 > m { m = $2 } END { printf "  highest: %.1f MiB (%s)\n", m / 1024,
  (m < 32 * 1024 ? "met" : "not met") }' "$peaks"
echo "  peers:"
grep '^an_' "$peaks" | sort -k2 -n | awk '{ printf "  %-22s %6.1f MiB\n", substr($1, 4), $2 / 1024 }'

if [ "$small_disk" != 0 ] && [ "$(id -u)" -eq 0 ]; then
  echo
  echo "Small files on a loop-mounted ext4 image, load $(load):"
  RUNS=$runs SMALL=$small LOCKWREN_CLI=$cli "$root/bench/small_files_disk.sh"
fi

if [ "$window" != 0 ]; then
  echo
  echo "The window beside lockwren-cli (target: under 3 s each), load $(load):"
  RUNS=$runs LOCKWREN_CLI=$cli "$root/bench/window.sh" "$tmpfs"
fi
