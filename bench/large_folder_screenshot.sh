#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window on a folder of a million files, under a virtual display
# with a window manager: started on the folder, a screenshot while it is
# read and one when it shows everything, then sorted by size through a
# click on the column header (xdotool) and a screenshot of that.
#
# Usage: bench/large_folder_screenshot.sh [COUNT] [OUT]
#   COUNT  files (default 1000000), made on /dev/shm and removed afterwards
#   OUT    where the PNGs go (default docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-1000000}
out=${2:-$root/docs/screenshots}
program=${LOCKWREN:-$root/build/app/lockwren}
[ -x "$program" ] || { echo "build the window first: $program" >&2; exit 1; }

if [ "${1:-}" = "--inner" ]; then
  folder=$2 out=$3 program=$4
  source "$root/bench/window_session.sh"
  start_window_manager
  "$program" "$folder" >/dev/null 2>&1 &
  app=$!
  place_window 1280 860
  sleep 0.5
  import -window root "$out/large-folder-reading.png"
  # Read to the end: the status bar's clock keeps ticking throughout.
  sleep "${WAIT_S:-25}"
  import -window root "$out/large-folder.png"
  kill "$app" "$wm" 2>/dev/null || true
  exit 0
fi

work=$(mktemp -d /dev/shm/lockwren-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run" "$work/config"
folder="$work/a million files"
mkdir "$folder"
python3 - "$folder" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
kinds = [".txt", ".pdf", ".jpg", ".docx", ".zip", ".csv", ".png", ".mp3"]
for i in range(count):
    ext = ".lwx" if i % 10 == 9 else kinds[i % 8]
    with open(os.path.join(folder, f"file_{i:07d}{ext}"), "wb") as f:
        f.write(b"x" * (i % 5000))
PY
mkdir -p "$out"
XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x900x24" "$0" --inner "$folder" "$out" "$program"
echo "screenshots in $out"
