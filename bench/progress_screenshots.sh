#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window encrypting a batch of ten files, under a virtual display
# with a window manager: started with --encrypt on the files, the password
# typed with xdotool, then a screenshot of the screen every SHOT_S seconds
# while the progress dialog runs, and one of the finished dialog.
#
# Usage: bench/progress_screenshots.sh [FOLDER] [OUT]
#   FOLDER  where the files are made (default /tmp; a disk shows the sync)
#   OUT     where the PNGs go (default docs/screenshots); named
#           progress-batch-N.png and progress-batch-done.png
# SIZE_MB (default 150) is each file's size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${LOCKWREN:-$root/build/app/lockwren}
[ -x "$program" ] || { echo "build the window first: $program" >&2; exit 1; }

if [ "${1:-}" = "--inner" ]; then
  folder=$2 out=$3 program=$4
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  "$program" --encrypt "$folder"/*.dat >/dev/null 2>&1 &
  app=$!
  for _ in $(seq 100); do
    xdotool search --name "^Lockwren" >/dev/null 2>&1 && break
    sleep 0.1
  done
  window=$(xdotool search --name "^Lockwren" | head -n 1)
  xdotool windowsize "$window" 1100 700 windowmove "$window" 0 0
  sleep 1.5
  # The password dialog has the keyboard: the password, then its repetition.
  xdotool type --delay 20 "correct horse battery staple"
  xdotool key Tab
  xdotool type --delay 20 "correct horse battery staple"
  xdotool key Return
  for n in $(seq 1 "${SHOTS:-12}"); do
    sleep "${SHOT_S:-0.8}"
    import -window root "$out/progress-batch-$n.png"
  done
  # The finished dialog stays open (automatic close is off by default).
  for _ in $(seq 600); do
    [ "$(find "$folder" -name '*.lwx' | wc -l)" -ge 10 ] && break
    sleep 0.1
  done
  sleep 1.5
  import -window root "$out/progress-batch-done.png"
  kill "$app" "$wm" 2>/dev/null || true
  exit 0
fi

base=${1:-/tmp}
out=${2:-$root/docs/screenshots}
work=$(mktemp -d "$base/lockwren-progress-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run" "$work/config"
folder="$work/holiday photos"
mkdir "$folder"
for i in $(seq -w 1 10); do
  head -c "$(( ${SIZE_MB:-150} * 1048576 ))" /dev/urandom >"$folder/photos_$i.dat"
done
sync
mkdir -p "$out"
XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1100x700x24" "$0" --inner "$folder" "$out" "$program"
echo "screenshots in $out"
