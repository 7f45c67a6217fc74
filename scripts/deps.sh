#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing need,
# when they are missing. Sourced by run.sh and test.sh.
set -euo pipefail

LOCKWREN_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libssl-dev libargon2-dev libzxcvbn-dev libx11-dev libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev qt6-l10n-tools qt6-tools-dev
  shared-mime-info desktop-file-utils xdg-utils fonts-dejavu-core scdoc
)
LOCKWREN_TEST_PACKAGES=(
  python3 python3-cryptography python3-argon2 python3-gi clang clang-format libclang-rt-14-dev git
  xvfb xauth libfile-mimeinfo-perl appstream man-db qt6-translations-l10n
  python3-pyatspi at-spi2-core dbus-x11 openbox dbus-daemon
)
# Building the Debian package, and trying it as a user would: a menu, the
# manuals, completion in each shell, the window; its autopkgtest.
LOCKWREN_PACKAGE_PACKAGES=(
  debhelper dpkg-dev lintian autopkgtest binutils
  man-db xdotool xvfb xauth xdg-utils desktop-file-utils appstream
  bash-completion zsh fish python3-xdg lxmenu-data
)

# The tools bench/ measures Lockwren against, and with.
LOCKWREN_BENCH_PACKAGES=(
  age p7zip-full coreutils openssl gnupg time python3 linux-perf xvfb xauth
)

lockwren_install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
