#!/usr/bin/env bash
# Builds the programs and starts the game, tarvenox3d, on a graphical session; without one the
# console engine tarvenox-2.4.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
# Both read TConfig.txt and Tarvenox.bk (the game also T3D.dat) from the current directory.
cd build
if [ -n "${WAYLAND_DISPLAY:-}" ]; then exec ./tarvenox3d; fi
if [ -n "${DISPLAY:-}" ]; then
  # A DISPLAY that no X server answers would leave the game running without a window.
  if timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1; then exec ./tarvenox3d; fi
  echo "play.sh: the X display $DISPLAY does not answer, so no screen for tarvenox3d; starting the console engine tarvenox-2.4" >&2
  exec ./tarvenox-2.4 "$@"
fi
echo "play.sh: no DISPLAY or WAYLAND_DISPLAY, so no screen for tarvenox3d; starting the console engine tarvenox-2.4" >&2
exec ./tarvenox-2.4 "$@"
