#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test:
#   1. the layer, format and licence-line checks, and the translation catalogues;
#   2. all suites in a normal build, warnings in production code as errors, and a short
#      round of crash trials (tests/faults/crash_trials.py);
#   3. all suites but the process, install and window-stall tests under AddressSanitizer and UBSan;
#   4. the engine and launcher suites under ThreadSanitizer;
#   5. the decryption fuzzers for a short while (LOCKWREN_FUZZ_SECONDS, default 60);
#   6. the Debian package: built twice (the same bytes), checked by lintian, installed, its
#      autopkgtest run, tried, removed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
# Everything the stages need, the package's stage included, in one go.
lockwren_install_missing "${LOCKWREN_BUILD_PACKAGES[@]}" "${LOCKWREN_TEST_PACKAGES[@]}" \
  "${LOCKWREN_PACKAGE_PACKAGES[@]}"
jobs=$(nproc)
# Each stage's heading says when it began, so that the log shows where the time goes.
stage() {
  printf '== %s (at %d:%02d)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60))
}

stage "Layers and formatting"
python3 scripts/check_layers.py --self-test
python3 scripts/check_layers.py
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "clang-format: every source is formatted"
missing_licence=0
for source in $(git ls-files '*.cpp' '*.h' '*.py' '*.sh' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt'); do
  if ! head -n 3 "$source" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no licence line at the top of $source"
    missing_licence=1
  fi
done
[ "$missing_licence" = 0 ] && echo "licence: every source names its licence"
[ "$missing_licence" = 0 ]
# Every catalogue holds every text of the window, translated, and nothing else.
python3 scripts/translations.py check

stage "Build and run all tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOCKWREN_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

stage "Crash trials: lockwren-cli killed at random moments (a short round)"
trial_folders=(--folder build/crash-trials --fallback-folder build/crash-trials)
[ -d /dev/shm ] && [ -w /dev/shm ] && trial_folders+=(--folder /dev/shm)
python3 tests/faults/crash_trials.py --cli build/cli/lockwren-cli \
  --faults-cli build/tests/faults/lockwren-cli-faults "${trial_folders[@]}" \
  --trials 10 --max-size 64MiB

# A sanitized build of its own: $1 names it, $2 gives the flags, the rest
# are the targets to build (all when none is named). Line tables (-g1) are
# all a sanitizer's report needs, and a fifth less to compile than -g.
sanitized_build() {
  local dir=$1 flags=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCMAKE_CXX_FLAGS="-O1 $flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DLOCKWREN_BUILD_GUI=ON >/dev/null
  cmake --build "$dir" -j "$jobs" ${1:+--target "$@"}
}

stage "All but the process and window-stall tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitized_build build-sanitize \
  "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE 'process|stall'

stage "Engine and launcher tests under ThreadSanitizer"
# Only the suites this stage runs: the rest of the tree is not built for it.
sanitized_build build-tsan "-fsanitize=thread -fno-omit-frame-pointer" \
  engine_tests lockwren_operations_tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/scripts/tsan.supp" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L 'engine|launcher'

stage "Fuzzing the decryption paths"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DLOCKWREN_BUILD_GUI=OFF -DLOCKWREN_BUILD_TESTS=OFF -DLOCKWREN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz/run_fuzzers.sh build-fuzz "${LOCKWREN_FUZZ_SECONDS:-60}"

stage "The Debian package: built twice and compared, checked by lintian, installed, its autopkgtest run, tried and removed"
scripts/package_test.sh
stage "Every stage passed"
