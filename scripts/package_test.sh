#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a new user meets it: built twice (scripts/package.sh,
# lintian included), the two the same to the byte, installed with apt-get,
# then
#   - its autopkgtest (debian/tests) passes against the installed package;
#   - it holds exactly what `cmake --install` of the test build puts in /usr;
#   - every desktop entry validates and Lockwren is found in a freedesktop
#     menu; every AppStream file validates, the tree as a whole too;
#   - lockwren-cli --version, man lockwren-cli, man lockwren;
#   - .lwx files are Lockwren's (xdg-mime);
#   - bash, zsh and fish complete lockwren-cli from where the package put it;
#   - the installed lockwren opens its window under Xvfb;
# and removed: nothing it installed is left, no package it pulled in either.
# Needs root (or sudo) for apt-get. Reuses ./build (the normal test build).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
lockwren_install_missing "${LOCKWREN_BUILD_PACKAGES[@]}" "${LOCKWREN_PACKAGE_PACKAGES[@]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
python=/usr/bin/python3  # the system's, which has python3-xdg
app_id=$(sed -n 's/^set(LOCKWREN_APP_ID \(.*\))$/\1/p' dist/CMakeLists.txt)
version=$(sed -n 's/^project(Lockwren VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

work=$(mktemp -d)
installed_by_us=0
cleanup() {
  if [ "$installed_by_us" = 1 ] && dpkg-query -W lockwren >/dev/null 2>&1; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq lockwren >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
# appstreamcli with no error and no warning: pedantic, the network not asked.
appstream_clean() {  # appstream_clean validate|validate-tree PATH
  local report
  report=$(appstreamcli "$1" --pedantic --no-net "$2" 2>&1) || { echo "$report"; return 1; }
  ! echo "$report" | grep -E '^[[:space:]]*[EW]: '
}
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}

# A user of our own: no settings, caches or defaults of the machine's users.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DATA_DIRS XDG_CONFIG_DIRS
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Reproducible: a second build of the same sources gives the same bytes.
# When it does not, say what differs.
describe_difference() {  # describe_difference A.deb B.deb
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$1" "$2" | head -n 300 || true
    return 0
  fi
  echo "(diffoscope is not installed: the members that differ)"
  diff <(ar tv "$1") <(ar tv "$2") || true
  diff <(dpkg-deb -c "$1") <(dpkg-deb -c "$2") || true
  mkdir -p "$work/first-tree" "$work/second-tree"
  dpkg-deb -R "$1" "$work/first-tree"
  dpkg-deb -R "$2" "$work/second-tree"
  diff -rq "$work/first-tree" "$work/second-tree" || true
}
scripts/package.sh
deb=$(ls lockwren_"$version"_*.deb)
cp "$deb" "$work/first.deb"
echo "== building again from the same sources"
scripts/package.sh
first_sha=$(sha256sum <"$work/first.deb" | cut -d' ' -f1)
second_sha=$(sha256sum <"$deb" | cut -d' ' -f1)
check "two builds in a row give the same package (sha256 $first_sha, then $second_sha)" \
  test "$first_sha" = "$second_sha"
[ "$first_sha" = "$second_sha" ] || describe_difference "$work/first.deb" "$deb"

if dpkg-query -W -f='${Status}' lockwren 2>/dev/null | grep -q "install ok installed"; then
  echo "A lockwren package from an earlier run is installed; removing it first."
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq lockwren
fi

# What `cmake --install` of the test build puts in /usr: the package must
# hold the same files (manual pages compressed, the package's own
# documents besides), so that whatever is added to the install rules is
# packaged and checked below.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build >/dev/null
DESTDIR="$work/cmake-stage" cmake --install build --prefix /usr >/dev/null
(cd "$work/cmake-stage" && find . ! -type d | sed 's|^\.||; s|\(/man/man[1-9]/.*\)$|\1.gz|' | sort) \
  >"$work/cmake-files"
dpkg-deb -x "$deb" "$work/deb-tree"
(cd "$work/deb-tree" && find . ! -type d | sed 's|^\.||' | grep -v '^/usr/share/doc/lockwren/' | sort) \
  >"$work/deb-files"
check "the package holds what cmake --install installs" diff -u "$work/cmake-files" "$work/deb-files"
# Qt loads SVG icons through plugins that no program links: the package
# must bring them all the same.
svg_plugin=$(dpkg-query -S '*/qt6/plugins/iconengines/libqsvgicon.so' | cut -d: -f1)
check "the package depends on $svg_plugin, which draws its SVG icons" \
  sh -c "dpkg-deb -f '$deb' Depends | tr ',' '\n' | grep -qx ' *$svg_plugin'"
check "the AppStream data and desktop entries of the package validate as a tree" \
  appstream_clean validate-tree "$work/deb-tree"

# Every path the package holds, and whether it was there before.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\.||; s|/$||' | grep -v '^$' >"$work/paths"
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <"$work/paths" >"$work/paths-before"
dpkg-query -W -f='${Package}\n' | sort >"$work/packages-before"

echo "== apt-get install ./$deb"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
installed_by_us=1

check "lockwren-cli is /usr/bin/lockwren-cli" test "$(command -v lockwren-cli)" = /usr/bin/lockwren-cli

# The package's own test, as a distribution's CI runs it: autopkgtest on
# this machine (the null testbed) against the installed package. It needs
# only debian/ of the sources. Where autopkgtest cannot run, the test's
# script runs directly against the installed package, and the report says so.
autopkgtest_run() {
  mkdir -p "$work/autopkgtest-source"
  cp -r debian "$work/autopkgtest-source/"
  local status=0
  if command -v autopkgtest >/dev/null; then
    autopkgtest --no-built-binaries "$work/autopkgtest-source/" -- null \
      >"$work/autopkgtest.log" 2>&1 || status=$?
    # 16: the testbed could not be set up; anything else is the test's answer.
    if [ "$status" -ne 16 ]; then
      sed -n '/@@@@ summary/,$p' "$work/autopkgtest.log"
      [ "$status" -eq 0 ] || tail -n 40 "$work/autopkgtest.log"
      return "$status"
    fi
    echo "autopkgtest could not set up a testbed here (exit 16):"
    tail -n 5 "$work/autopkgtest.log"
  fi
  echo "Running debian/tests/cli-round-trip directly against the installed package, not through autopkgtest."
  sh debian/tests/cli-round-trip
}
check "the autopkgtest cli-round-trip passes against the installed package" autopkgtest_run
check "lockwren-cli --version names program, package and version" \
  test "$(lockwren-cli --version | head -n 1)" = "lockwren-cli (Lockwren) $version"
check "lockwren-cli --version names the licence" sh -c 'lockwren-cli --version | grep -q "GPL version 3 or later"'
for page in lockwren-cli lockwren; do
  check "man $page finds the installed page" \
    test "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz"
  check "man $page reads" sh -c "MANWIDTH=80 man $page 2>&1 | grep -q '^NAME'"
done
check "man lockwren-cli tells the options" sh -c "man lockwren-cli 2>/dev/null | grep -q -- '--keep-going'"

# Desktop entries: each validates; the application is in the menu.
for entry in $(grep -E '^/usr/share/(applications|kio/servicemenus)/.*\.desktop$' "$work/paths"); do
  check "$entry validates" desktop-file-validate "$entry"
done
# The file managers' actions run the installed program.
for action in /usr/share/nemo/actions/lockwren-encrypt.nemo_action \
              /usr/share/file-manager/actions/lockwren-encrypt.desktop \
              /usr/share/kio/servicemenus/lockwren.desktop; do
  check "$action runs /usr/bin/lockwren --encrypt %F" grep -qx 'Exec=/usr/bin/lockwren --encrypt %F' "$action"
done
check "the Nautilus extension runs /usr/bin/lockwren" \
  grep -q '^LOCKWREN = "/usr/bin/lockwren"$' /usr/share/nautilus-python/extensions/lockwren.py
menu_entry=$("$python" - "$app_id" <<'PY'
import sys
import xdg.Menu
menu = xdg.Menu.parse("/etc/xdg/menus/lxde-applications.menu")
def walk(submenu, path):
    for entry in submenu.getEntries():
        if isinstance(entry, xdg.Menu.Menu):
            walk(entry, path + [entry.getName()])
        elif isinstance(entry, xdg.Menu.MenuEntry) and entry.DesktopFileID == sys.argv[1] + ".desktop":
            print("/".join(path) + ": " + entry.DesktopEntry.getName())
walk(menu, [])
PY
)
check "the application menu shows Lockwren (found: ${menu_entry:-nothing})" \
  test "$menu_entry" = "Accessories: Lockwren"
for metainfo in $(grep '^/usr/share/metainfo/.*\.xml$' "$work/paths"); do
  check "$metainfo validates" appstream_clean validate "$metainfo"
done

# The encrypted-file type, for a new user.
: >"$work/report_pdf.lwx"
check ".lwx files are application/x-lockwren" \
  test "$(xdg-mime query filetype "$work/report_pdf.lwx")" = application/x-lockwren
check "Lockwren opens them" \
  test "$(xdg-mime query default application/x-lockwren)" = "$app_id.desktop"

# Completion, each shell finding it where the package put it.
mkdir -p "$work/files/folder" && touch "$work/files/a.txt" "$work/files/b_txt.lwx"
bash_words=$(cd "$work/files" && bash -c '
  source /usr/share/bash-completion/bash_completion
  _completion_loader lockwren-cli
  complete_line() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
                    COMPREPLY=(); _lockwren_cli 2>/dev/null; printf "%s " "${COMPREPLY[@]}"; echo; }
  complete_line lockwren-cli ""
  complete_line lockwren-cli decrypt ""
  complete_line lockwren-cli wipe --pa' 2>&1)
check "bash completes the commands ($(echo "$bash_words" | sed -n 1p))" \
  sh -c "echo '$bash_words' | sed -n 1p | grep -q 'encrypt decrypt verify hash wipe'"
check "bash completes .lwx files and folders for decrypt ($(echo "$bash_words" | sed -n 2p))" \
  test "$(echo "$bash_words" | sed -n 2p)" = "b_txt.lwx folder "
check "bash completes --passes= for wipe" test "$(echo "$bash_words" | sed -n 3p)" = "--passes= "
fish_words=$(cd "$work/files" && fish -c 'complete -C"lockwren-cli "; complete -C"lockwren-cli verify "' | cut -f1 | tr '\n' ' ')
check "fish completes the commands and .lwx files ($fish_words)" \
  test "$fish_words" = "decrypt encrypt hash verify wipe b_txt.lwx folder/ "
zsh_function=$(zsh -fc 'autoload -Uz compinit && compinit -u -d "$HOME/.zcompdump" && print -r -- ${_comps[lockwren-cli]}')
check "zsh loads the completion of lockwren-cli ($zsh_function)" test "$zsh_function" = _lockwren-cli

# The installed window, under Xvfb.
window_check() {
  xvfb-run -a sh -c '
    lockwren "$1" >"$2/lockwren.log" 2>&1 &
    pid=$!
    found=""
    for _ in $(seq 100); do
      found=$(xdotool search --onlyvisible --name "^Lockwren\$" 2>/dev/null | head -n 1)
      [ -n "$found" ] && break
      sleep 0.1
    done
    [ -n "$found" ] && xdotool getwindowgeometry "$found"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ -n "$found" ]' sh "$work/files" "$work"
}
check "the installed lockwren opens its window" window_check

echo "== apt-get purge lockwren"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq lockwren >/dev/null
installed_by_us=0
left=$(while read -r path; do
  if { [ -e "$path" ] || [ -L "$path" ]; } && ! grep -qxF "$path" "$work/paths-before"; then
    echo "$path"
  fi
done <"$work/paths")
check "nothing the package installed is left${left:+: $left}" test -z "$left"
dpkg-query -W -f='${Package}\n' | sort >"$work/packages-after"
check "no package it pulled in is left" diff -u "$work/packages-before" "$work/packages-after"
check ".lwx files are no longer Lockwren's" \
  sh -c "[ \"\$(xdg-mime query filetype '$work/report_pdf.lwx')\" != application/x-lockwren ]"
check "no desktop cache names Lockwren" sh -c "! grep -rqs '$app_id' /usr/share/applications/*.cache"

if [ "$failures" -ne 0 ]; then
  echo "The package failed $failures checks." >&2
  exit 1
fi
echo "The package: every check passed."
