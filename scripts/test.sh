#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. all suites (engine, CLI, window) in a normal build;
#   2. the engine and CLI suites again under AddressSanitizer and UBSan;
#   3. the decryption fuzzer for a short while (LOCKWREN_FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
lockwren_install_missing "${LOCKWREN_BUILD_PACKAGES[@]}" "${LOCKWREN_TEST_PACKAGES[@]}"
jobs=$(nproc)

echo "== Build and run all tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Engine and CLI tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOCKWREN_BUILD_GUI=OFF \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== Fuzzing the decryption path"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLOCKWREN_BUILD_GUI=OFF -DLOCKWREN_BUILD_TESTS=OFF -DLOCKWREN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz/run_decrypt_fuzzer.sh build-fuzz "${LOCKWREN_FUZZ_SECONDS:-60}"
