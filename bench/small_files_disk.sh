#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Many small files on a journalled ext4 disk, where what a user waits for is
# the disk's commits, not the cipher. lockwren-cli encrypts and decrypts
# SMALL files of 4 KiB beside the least a durable copy needs: a loop that
# writes each file, fdatasyncs it and fsyncs its folder (one process, as a
# careful script in C or Python would). Rounds are interleaved; for every
# run it records the wall time and the journal commits the run made (from
# /proc/fs/jbd2), and once, under strace -c -f, the system calls per file.
# The load average is printed with every round.
#
# Usage: bench/small_files_disk.sh [EXT4_FOLDER]
#   Without a folder (as root) it makes a 1 GiB ext4 image, mounts it with
#   direct I/O on a loop device (so that a sync waits for the virtual disk,
#   not for the page cache of the file holding the image) and removes it at
#   the end. A folder given must be on ext4 with a journal.
# RUNS (default 5) rounds; SMALL (default 10000) files; LOCKWREN_CLI names
# the binary; STRACE=0 leaves the system-call count out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${LOCKWREN_CLI:-$root/build/cli/lockwren-cli}
runs=${RUNS:-5}
small=${SMALL:-10000}
want_strace=${STRACE:-1}
[ -x "$cli" ] || { echo "build lockwren-cli first (cmake --build build)" >&2; exit 1; }

image="" device="" mountpoint=""
cleanup() {
  [ -n "${work:-}" ] && rm -rf "$work"
  if [ -n "$mountpoint" ]; then
    umount "$mountpoint" 2>/dev/null || true
    rmdir "$mountpoint" 2>/dev/null || true
  fi
  [ -n "$device" ] && losetup -d "$device" 2>/dev/null || true
  [ -n "$image" ] && rm -f "$image"
}
trap cleanup EXIT

if [ $# -ge 1 ]; then
  base=$1
else
  [ "$(id -u)" -eq 0 ] || { echo "give an ext4 folder, or run as root for a loop image" >&2; exit 1; }
  image=$(mktemp /var/tmp/lockwren-ext4-XXXXXX.img)
  truncate -s 1G "$image"
  mkfs.ext4 -q -F "$image"
  device=$(losetup --direct-io=on -f --show "$image")
  mountpoint=$(mktemp -d /tmp/lockwren-ext4-XXXXXX)
  mount "$device" "$mountpoint"
  base=$mountpoint
fi
[ "$(stat -f -c %T "$base")" = ext2/ext3 ] || { echo "$base is not on ext4" >&2; exit 1; }

# The journal of the folder's file system: /proc/fs/jbd2/<device>-<inode>.
dev=$(stat -c '%d' "$base")
devname=$(sed -n 's/^DEVNAME=//p' "/sys/dev/block/$((dev >> 8)):$((dev & 255))/uevent")
journal=$(ls -d /proc/fs/jbd2/"$devname"-* 2>/dev/null | head -n 1)
[ -n "$journal" ] || { echo "no journal for $base ($devname)" >&2; exit 1; }
commits() { awk 'NR == 1 { print $1 }' "$journal/info"; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

work=$(mktemp -d "$base/lockwren-small-XXXXXX")
mkdir -p "$work/src" "$work/naive" "$work/dec"
python3 - "$work/src" "$small" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    with open(os.path.join(folder, f"f{i:05d}.dat"), "wb") as f:
        f.write(os.urandom(4096))
PY
sync

# The durable copy: read, write, fdatasync, fsync the folder, file by file.
naive() {
  python3 - "$work/src" "$work/naive" <<'PY'
import os, sys
src, dst = sys.argv[1], sys.argv[2]
folder = os.open(dst, os.O_RDONLY | os.O_DIRECTORY)
for name in sorted(os.listdir(src)):
    with open(os.path.join(src, name), "rb") as f:
        data = f.read()
    fd = os.open(os.path.join(dst, name), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
    os.write(fd, data)
    os.fdatasync(fd)
    os.close(fd)
    os.fsync(folder)
os.close(folder)
PY
}
encrypt() { "$cli" encrypt --password-stdin --quiet "$work"/src/*.dat <<<pw; }
# Decrypted files appear beside their sources: those are moved to a folder of their own.
decrypt() { "$cli" decrypt --password-stdin --quiet "$work"/dec/*.lwx <<<pw; }
# What is left of a run goes before the next one, untimed.
clear_naive() { rm -rf "$work/naive" && mkdir "$work/naive"; }
move_encrypted() { find "$work/src" -name '*.lwx' -exec mv -t "$work/dec" {} +; }
clear_decrypt() { rm -rf "$work/dec" && mkdir "$work/dec"; }

results=$work/results  # "name nanoseconds commits"
timed() {
  local name=$1 start end c0 c1
  sync
  c0=$(commits)
  start=$(date +%s%N)
  "$name" >/dev/null
  end=$(date +%s%N)
  c1=$(commits)
  echo "$name $((end - start)) $((c1 - c0))" >>"$results"
}

echo "Small files on ext4: $small x 4 KiB in $base ($devname, journal $(basename "$journal")),"
echo "$(nproc) cores; $runs rounds, interleaved; load at the start: $(load)"
for round in $(seq 1 "$runs"); do
  echo "round $round: load $(load)" >&2
  timed naive; clear_naive
  timed encrypt; move_encrypted
  timed decrypt; clear_decrypt
done
echo "load at the end: $(load)"

# A column's minimum and median over a name's runs: $1 name, $2 column, $3 divisor.
column() {
  awk -v k="$1" -v c="$2" '$1 == k { print $c }' "$results" | sort -n |
    awk -v d="$3" '{ v[NR] = $1 / d } END { printf "%.3f %.3f\n", v[1], v[int((NR + 1) / 2)] }'
}
summary() {  # name: min and median seconds, median journal commits per file
  local tb tm jb jm
  read -r tb tm < <(column "$1" 2 1e9)
  read -r jb jm < <(column "$1" 3 "$small")
  echo "$tb $tm $jm"
}
read -r nb nm nj < <(summary naive)
echo
echo "| $small x 4 KiB, ext4 | min / median | journal commits per file | median / the durable loop's |"
echo "|---|---|---|---|"
printf '| write + fdatasync + folder fsync, per file | %.3f / %.3f s | %.2f | 1.00 |\n' "$nb" "$nm" "$nj"
for name in encrypt decrypt; do
  read -r b m j < <(summary "$name")
  printf '| lockwren-cli %s | %.3f / %.3f s | %.2f | %.2f |\n' "$name" "$b" "$m" "$j" \
    "$(awk -v a="$m" -v b="$nm" 'BEGIN { print a / b }')"
done

if [ "$want_strace" != 0 ] && command -v strace >/dev/null; then
  echo
  echo "System calls per file (strace -c -f, all threads, start-up included):"
  strace -c -f -o "$work/strace.encrypt" "$cli" encrypt --password-stdin --quiet \
    "$work"/src/*.dat <<<pw >/dev/null
  move_encrypted
  strace -c -f -o "$work/strace.decrypt" "$cli" decrypt --password-stdin --quiet \
    "$work"/dec/*.lwx <<<pw >/dev/null
  for name in encrypt decrypt; do
    awk -v n="$small" -v k="$name" '$NF == "total" { printf "  %-8s %.1f\n", k, $(NF - 2) / n }' \
      "$work/strace.$name"
  done
fi
