#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Lockwren and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
lockwren_install_missing "${LOCKWREN_BUILD_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOCKWREN_BUILD_TESTS=OFF >/dev/null
cmake --build build --target lockwren lockwren-cli

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: start Lockwren from a desktop session (or under xvfb-run)." >&2
  exit 1
fi
exec build/app/lockwren "$@"
