#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the sources git knows (committed or not,
# never build folders) and checks it with lintian. Leaves
# ./lockwren_VERSION_ARCH.deb here; install it with
#   sudo apt-get install ./lockwren_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
lockwren_install_missing "${LOCKWREN_BUILD_PACKAGES[@]}" "${LOCKWREN_PACKAGE_PACKAGES[@]}"

version=$(sed -n 's/^project(Lockwren VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
packaged=$(dpkg-parsechangelog -S Version)
if [ "$version" != "$packaged" ]; then
  echo "debian/changelog is at $packaged, the sources at $version: add a changelog entry" >&2
  exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
tree="$stage/lockwren-$version"
mkdir "$tree"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
  [ -e "$file" ] && printf '%s\0' "$file"
done | tar --null -T - -cf - | tar -xf - -C "$tree"

echo "Building the package (log: $stage/build.log)"
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$stage/build.log" 2>&1; then
  tail -n 40 "$stage/build.log" >&2
  exit 1
fi

# No error and no warning; an override needs a comment saying why.
lintian --fail-on error,warning --info "$stage"/lockwren_"$version"_*.changes

rm -f lockwren_*.deb
cp "$stage"/lockwren_"$version"_*.deb .
echo "Built: $(ls lockwren_"$version"_*.deb)"
