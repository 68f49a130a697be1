#!/usr/bin/env bash
# Builds everything twice and runs all tests: unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, long runs (perft, peers, real interface) in the optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVENOX_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
export PATH="$PATH:/usr/games"
export ASAN_OPTIONS=detect_leaks=1
status=0
(cd build-asan && ctest --output-on-failure -j"$jobs" -LE release) || status=1
(cd build && ctest --output-on-failure -j"$jobs" -L release) || status=1
exit $status
