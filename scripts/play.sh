#!/usr/bin/env bash
# Builds the programs and starts the main one on the console.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
cd build
if [ -x ./tarvenox-2.4 ]; then exec ./tarvenox-2.4 "$@"; fi
exec ./perft "${@:-5}"
