#!/usr/bin/env bash
# The shipped tarvenox3d headless, driven by an input script: start a new game, e2-e4 by clicks on
# the squares' screen points, the computer's reply, Escape, "quit the game". It ends with exit code 0
# within 60 s and writes nothing on standard error. tarvenox3d-run plays the same script first and
# reports the moves, which shows that the script does what it says. Without "T3D.dat" tarvenox3d
# stops with a non-zero exit code and a message naming the file.
set -euo pipefail
build=$(cd "${TARVENOX_BUILD:?TARVENOX_BUILD names the build directory}" && pwd)
for program in tarvenox3d tarvenox3d-run; do
  [ -x "$build/$program" ] || { echo "FAIL: $build/$program is not built"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game" "$work/nodata"
cp "$build/TConfig.txt" "$build/Tarvenox.bk" "$build/T3D.dat" "$work/game/"
cp "$build/TConfig.txt" "$build/Tarvenox.bk" "$work/nodata/"
cd "$work/game"
export TARVENOX_HEADLESS=1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The screen points of the squares from the camera the game starts with.
timeout 120 "$build/tarvenox3d-run" --points points.txt
point() { awk -v s="$1" '$1 == s { print $2, $3 }' points.txt; }
e2=$(point e2)
e4=$(point e4)
if [ -z "$e2" ] || [ -z "$e4" ]; then
  echo "FAIL: no points for e2 and e4"
  exit 1
fi

# Frame numbers: the mouse moves a few frames before each press; each button is held a few frames.
# The menu buttons: "start new game" at (400, 166), "quit the game" at (400, 466).
cat >input.txt <<EOF
10 mouse 400 166
14 buttondown 1
18 buttonup 1
30 mouse $e2
36 buttondown 1
40 buttonup 1
50 mouse $e4
56 buttondown 1
60 buttonup 1
# frames for the reply
600 keydown esc
604 keyup esc
620 mouse 400 466
626 buttondown 1
630 buttonup 1
EOF
export TARVENOX_INPUT_SCRIPT=$PWD/input.txt

timeout 60 "$build/tarvenox3d-run" --report report.txt 2>run.err || fail "tarvenox3d-run ended with $?"
moves=$(sed -n 's/^moves //p' report.txt 2>/dev/null || true)
case "$moves" in
  "e4 "?*) ;;
  *) fail "the script played \"$moves\", not e4 and a reply"; cat report.txt run.err || true ;;
esac

status=0
start=$SECONDS
timeout 60 "$build/tarvenox3d" >game.out 2>game.err || status=$?
[ "$status" -eq 0 ] || fail "tarvenox3d ended with $status after $((SECONDS - start)) s"
if [ -s game.err ]; then
  fail "tarvenox3d wrote on standard error:"
  cat game.err
fi

# Without the data file.
cd "$work/nodata"
unset TARVENOX_INPUT_SCRIPT
status=0
timeout 60 "$build/tarvenox3d" >game.out 2>game.err || status=$?
[ "$status" -ne 0 ] || fail "tarvenox3d without T3D.dat ended with 0"
grep -q "T3D.dat" game.err game.out || { fail "no message names T3D.dat"; cat game.err game.out; }

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "tarvenox3d headless: e4 and reply ($moves), clean exit, missing T3D.dat reported"
