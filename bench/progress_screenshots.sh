#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window encrypting a batch of ten files, under a virtual display
# with a window manager: started with --encrypt on the files, the password
# typed with xdotool, then a screenshot of the screen every SHOT_S seconds
# while the progress dialog runs, and one of the finished dialog.
# With MODE=wipe it wipes five files (the first of SIZE_MB, the others
# small) in three passes instead, presses Esc during the first, and takes
# the dialog while it cancels and once it says what became of the file.
#
# Usage: bench/progress_screenshots.sh [FOLDER] [OUT]
#   FOLDER  where the files are made (default /tmp; a disk shows the sync)
#   OUT     where the PNGs go (default docs/screenshots); named
#           progress-batch-N.png and progress-batch-done.png, or
#           wipe-running.png, wipe-cancelling.png and wipe-cancelled.png
# SIZE_MB (default 150) is each file's size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${LOCKWREN:-$root/build/app/lockwren}
[ -x "$program" ] || { echo "build the window first: $program" >&2; exit 1; }

if [ "${1:-}" = "--inner" ]; then
  folder=$2 out=$3 program=$4
  source "$root/bench/window_session.sh"
  start_window_manager
  if [ "${MODE:-encrypt}" = wipe ]; then
    "$program" --wipe "$folder"/*.dat >/dev/null 2>&1 &
  else
    "$program" --encrypt "$folder"/*.dat >/dev/null 2>&1 &
  fi
  app=$!
  place_window 1100 700
  sleep 1.5
  if [ "${MODE:-encrypt}" = wipe ]; then
    # The question (a second window) has Cancel as its default: Tab to
    # Wipe, then press it.
    for _ in $(seq 100); do
      [ "$(xdotool search --onlyvisible --name "^Lockwren" | wc -l)" -ge 2 ] && break
      sleep 0.1
    done
    sleep 0.5
    question=$(xdotool search --onlyvisible --name "^Lockwren" | tail -n 1)
    xdotool windowactivate --sync "$question" 2>/dev/null || true
    xdotool key ${WIPE_KEYS:-shift+Tab}
    [ -n "${DEBUG_SHOT:-}" ] && import -window root "$out/wipe-question-focus.png"
    xdotool key space
    sleep "${SHOT_S:-0.8}"
    import -window root "$out/wipe-running.png"
    xdotool key Escape
    sleep 0.2
    import -window root "$out/wipe-cancelling.png"
    for _ in $(seq 600); do
      [ -e "$folder/photos_01.dat" ] || break
      sleep 0.1
    done
    sleep 1
    import -window root "$out/wipe-cancelled.png"
    kill "$app" "$wm" 2>/dev/null || true
    exit 0
  fi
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
files=10
[ "${MODE:-encrypt}" = wipe ] && files=5
for i in $(seq -w 1 "$files"); do
  size=$(( ${SIZE_MB:-150} * 1048576 ))
  [ "${MODE:-encrypt}" = wipe ] && [ "$((10#$i))" -ne 1 ] && size=4096
  head -c "$size" /dev/urandom >"$folder/photos_$(printf %02d "${i#0}").dat"
done
sync
mkdir -p "$out"
XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1100x700x24" "$0" --inner "$folder" "$out" "$program"
echo "screenshots in $out"
