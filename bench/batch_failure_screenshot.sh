#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window when a batch stops at a failure, under a virtual display
# with a window manager: ten files, one of them with a 252-byte name whose
# encrypted name would be too long; all ten are selected and encrypted
# (xdotool types as a user would), and the error dialog is photographed.
#
# Usage: bench/batch_failure_screenshot.sh [OUT]
#   OUT  where the PNG goes (default docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshots}
program=${LOCKWREN:-$root/build/app/lockwren}
[ -x "$program" ] || { echo "build the window first: $program" >&2; exit 1; }

if [ "${1:-}" = "--inner" ]; then
  folder=$2 out=$3 program=$4
  source "$root/bench/window_session.sh"
  start_window_manager
  "$program" "$folder" >/dev/null 2>&1 &
  app=$!
  place_window 1100 700
  sleep 1
  # Into the upper (plain) list, all of it, and encrypt.
  xdotool mousemove ${LIST_X:-600} ${LIST_Y:-260} click 1
  sleep 0.3
  xdotool key ctrl+a
  sleep 0.3
  xdotool key ctrl+e
  sleep 1
  xdotool type --delay 30 "correct horse"
  xdotool key Tab
  xdotool type --delay 30 "correct horse"
  xdotool key Return
  for _ in $(seq 100); do
    [ -e "$folder/d_txt.lwx" ] && break
    sleep 0.1
  done
  sleep 2
  import -window root "$out/batch-failure.png"
  kill "$app" "$wm" 2>/dev/null || true
  exit 0
fi

work=$(mktemp -d /dev/shm/lockwren-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run" "$work/config"
folder="$work/reports"
mkdir "$folder"
for name in a b c d f g h i j; do
  head -c 20000 /dev/urandom >"$folder/$name.txt"
done
long="e$(printf 'x%.0s' $(seq 247)).txt"
head -c 20000 /dev/urandom >"$folder/$long"
mkdir -p "$out"
XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1100x720x24" "$0" --inner "$folder" "$out" "$program"
echo "screenshot in $out/batch-failure.png"
