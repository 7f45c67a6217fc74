#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What assistive technology finds in the window, read through AT-SPI as a
# screen reader would: the two lists and the folder tree carry names, the
# tree's hidden header names its column, the keyboard starts in the file
# list, and the ribbon's descriptions are plain text. Runs the window on a
# virtual display with a window manager, in a session bus of its own.
#
# Usage: scripts/check_accessibility.sh [LOCKWREN]   (default build/app/lockwren)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

inner() {
  export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
  export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  openbox >/dev/null 2>&1 &
  local wm=$!
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  local bus=$!
  sleep 1
  "$program" "$work/folder" >/dev/null 2>&1 &
  local app=$!
  local status=0
  # The system Python: python3-pyatspi is installed for it.
  /usr/bin/python3 - <<'PY' || status=$?
import sys, time
import pyatspi

def find_app():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app and app.name and app.name.lower().startswith("lockwren"):
                return app
        time.sleep(0.2)
    return None

def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        try:
            yield from walk(node.getChildAtIndex(i), depth + 1)
        except Exception:
            pass

problems = []
app = find_app()
if app is None:
    print("the window did not appear on the accessibility bus")
    sys.exit(1)
time.sleep(2)
nodes = list(walk(app))
roles = {}
for n in nodes:
    roles.setdefault(n.getRoleName(), []).append(n)
views = [n for n in nodes if n.getRoleName() in ("table", "tree table", "tree", "list")]
names = sorted(n.name for n in views)
for wanted in ("Files", "Encrypted files", "Folders"):
    if wanted not in names:
        problems.append(f"no list or tree named {wanted!r} (found {names})")
for n in views:
    if not n.name:
        problems.append(f"a {n.getRoleName()} without a name")
for n in nodes:
    if n.getRoleName() in ("column header", "table column header"):
        if n.name.strip().isdigit():
            problems.append(f"a column header reads {n.name!r}")
    for text in (n.name or "", n.description or ""):
        if "<b>" in text or "<br" in text:
            problems.append(f"{n.getRoleName()} {n.name!r} carries markup: {text!r}")
focused = [n for n in nodes if n.getState().contains(pyatspi.STATE_FOCUSED)]
def inside(node, names):
    while node is not None:
        if node.name in names and node.getRoleName() in ("table", "tree table", "tree", "list"):
            return True
        node = node.parent
    return False
if not any(inside(n, {"Files"}) for n in focused):
    problems.append("the keyboard does not start in the file list: focused "
                    + ", ".join(f"{n.getRoleName()} {n.name!r}" for n in focused))
for p in problems:
    print("PROBLEM:", p)
print(f"{len(nodes)} accessible objects read, {len(problems)} problems")
sys.exit(1 if problems else 0)
PY
  kill "$app" "$bus" "$wm" 2>/dev/null || true
  return $status
}
# Inside the display and the session bus: the script runs itself again.
if [ "${1:-}" = "--inner" ]; then
  program=$2 work=$3
  inner
  exit $?
fi
program=${1:-$root/build/app/lockwren}
[ -x "$program" ] || { echo "build the window first: $program" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run" "$work/config" "$work/folder"
touch "$work/folder/plain.txt" "$work/folder/secret.lwx"
xvfb-run -a -s "-screen 0 1280x900x24" \
  dbus-run-session -- "$0" --inner "$program" "$work" 2> >(grep -v "fd limit" >&2)
