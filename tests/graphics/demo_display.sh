#!/usr/bin/env bash
# The demo on a real (virtual) X display: it opens the screen full screen, presents frames and ends
# on a scripted Escape well before its frame limit.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "30 tap esc" > "$work/input.txt"
TARVENOX_INPUT_SCRIPT="$work/input.txt" TARVENOX_FRAME_DUMP="$work/frame%u.bmp" \
    timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$TARVENOX_BUILD/graphics-demo" 1024 --data "$TARVENOX_SOURCE/data/T3D.dat" --frames 1000
frames=$(ls "$work" | grep -c '^frame')
echo "frames presented: $frames"
# Escape comes after the 30th presented frame (the black first frame counts) and ends the demo there.
[ "$frames" -eq 30 ]
