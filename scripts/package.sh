#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the sources git knows (committed or not,
# never build folders) and checks it with lintian. Leaves
# ./lockwren_VERSION_ARCH.deb here; install it with
#   sudo apt-get install ./lockwren_*.deb
#
# The build is reproducible: the changelog entry is dated at the last
# commit, and that date is SOURCE_DATE_EPOCH for the whole build (every
# file's date in the package, the manual pages' dates, the resources
# compiled into the program). Two builds of one tree give the same bytes
# (scripts/package_test.sh checks it).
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

# The entry is dated at the commit, not at whenever it was last edited:
# the date clamps every file date of the build, so it must not be later
# than the build.
if committed=$(git log -1 --format=%cD 2>/dev/null) && [ -n "$committed" ]; then
  sed -i "0,/^ -- /s/^\( -- .*>\)  .*\$/\1  $committed/" "$tree/debian/changelog"
fi
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
# The sources' own dates are those of the checkout; they become the commit's.
find "$tree" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

echo "Building the package (log: $stage/build.log)"
if ! (cd "$tree" && dpkg-buildpackage -us -uc) >"$stage/build.log" 2>&1; then
  tail -n 40 "$stage/build.log" >&2
  exit 1
fi

# Nothing at all, at every level: errors, warnings, informational,
# pedantic and experimental tags, of the source package and the binary
# one. An override needs a comment saying why.
lintian -EvIL +pedantic --fail-on error,warning,info,pedantic,experimental \
  "$stage"/lockwren_"$version"_*.changes

rm -f lockwren_*.deb
cp "$stage"/lockwren_"$version"_*.deb .
echo "Built: $(ls lockwren_"$version"_*.deb)"
