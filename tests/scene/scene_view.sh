#!/usr/bin/env bash
# scene-view renders every preset, size and surrounding into a PNG, reports the picked square and
# refuses bad arguments with a message.
set -euo pipefail
view="$TARVENOX_BUILD/scene-view"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for camera in white black start top; do
    for size in 800 1024; do
        for surround in none room dots; do
            "$view" --camera "$camera" --size "$size" --surround "$surround" --scale 1.5 "$out/p.png"
            [ "$(head -c 8 "$out/p.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$camera $size: no PNG"
        done
    done
done
# An empty board for the user playing black.
"$view" --playside 1 --fen "8/8/8/8/8/8/8/8 b" "$out/e.png"
# Top view at 800 x 600: the pixel over e2 (scene square 51) shows d7 (12) when the user plays black.
picked=$("$view" --camera top --mouse 420,401 "$out/p.png")
[ "$picked" = "picked square 51" ] || fail "top view pick: $picked"
picked=$("$view" --camera top --playside 1 --mouse 420,401 "$out/p.png")
[ "$picked" = "picked square 12" ] || fail "top view pick for black: $picked"
picked=$("$view" --camera top --mouse 5,5 "$out/p.png")
[ "$picked" = "picked square 70" ] || fail "off the board: $picked"

for bad in "--size 640" "--camera side" "--scale 2" "--fen xyz" "--fen 9/8/8/8/8/8/8/8" "--surround sea" "--at 1,2,3"; do
    # shellcheck disable=SC2086
    if msg=$("$view" $bad "$out/x.png" 2>&1); then fail "accepted: $bad"; fi
    case "$msg" in scene-view:*) ;; *) fail "no message for $bad: $msg" ;; esac
done
if "$view" --data /nonexistent/T3D.dat "$out/x.png" 2>/dev/null; then fail "ran without its data file"; fi
echo ok
