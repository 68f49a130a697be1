#!/usr/bin/env bash
# tarvenox3d-run in a real window under Xvfb, played with xdotool as a person would: press, hold
# about 0.2 s, release; the mouse moved a frame before each press.
# 1. "start new game", e2-e4, the computer's (book) reply, Escape, "quit the game".
# 2. A position with the user's pawn on b7: "resume current game", b7-b8, the knight in the
#    promotion chooser, the computer's reply, Escape, "quit the game".
# Both runs use "game in 3 minutes" (row 16). The reports show the moves and the clocks: the user's
# clock ran in both runs, the computer's in the second (the first reply comes from the book).
# Every wait is for the program's status file, under a timeout.
# shellcheck disable=SC2016 # the wait conditions are awk's, with its fields in single quotes
set -euo pipefail
self=$(readlink -f "$0")
build=$(cd "${TARVENOX_BUILD:?TARVENOX_BUILD names the build directory}" && pwd)
export TARVENOX_BUILD=$build # the run inside Xvfb starts elsewhere

if [ "${1:-}" != "--inside" ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
  done
  [ -x "$build/tarvenox3d-run" ] || { echo "FAIL: $build/tarvenox3d-run is not built"; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$build/TConfig.txt" "$build/Tarvenox.bk" "$build/T3D.dat" "$work/"
  # The squares' screen points from the start camera, found headless at the same 800 x 600.
  (cd "$work" && TARVENOX_HEADLESS=1 timeout 120 "$build/tarvenox3d-run" --points points.txt)
  cd "$work"
  timeout -k 10 300 xvfb-run -a -s "-screen 0 800x600x24" bash "$self" --inside
  exit $?
fi

# ---- inside Xvfb, in the work directory ----
game=""
# A failed wait ends this script: the game it started goes with it.
trap 'if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
point() { awk -v s="$1" '$1 == s { print $2, $3 }' points.txt; }

# Waits until the status line matches the awk condition (fields: halfmoves N turn T mode M
# selected S user U comp C, so $2 halfmoves, $4 turn, $6 mode, $8 selected, $10 user, $12 comp).
wait_status() {
  local condition=$1 what=$2
  if ! timeout 60 bash -c "until [ -f status.txt ] && awk '{ exit !($condition) }' status.txt; do sleep 0.05; done"; then
    fail "waited in vain for $what (status: $(cat status.txt 2>/dev/null))"
    return 1
  fi
}

click() { # x y
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}

click_square() { # e2
  local x y
  read -r x y <<<"$(point "$1")"
  [ -n "${y:-}" ] || { fail "no screen point for $1"; return 1; }
  click "$x" "$y"
}

press_escape() {
  xdotool keydown Escape
  sleep 0.2
  xdotool keyup Escape
}

# Starts tarvenox3d-run with the given options; the window found and focused.
start_game() {
  rm -f status.txt report.txt
  "$build/tarvenox3d-run" --status status.txt --report report.txt "$@" 2>run.err &
  game=$!
  local window
  window=$(timeout 30 xdotool search --sync --name "Tarvenox3D 2.4" | head -n 1) || true
  [ -n "$window" ] || { fail "no window"; return 1; }
  xdotool windowfocus --sync "$window"
  wait_status '$6 == 1' "the menu"
}

# Quits from the game: Escape, "quit the game"; the exit code checked.
quit_game() {
  press_escape
  wait_status '$6 == 1' "the menu after Escape" || true
  click 400 466
  local status=0
  timeout 30 bash -c "while kill -0 $game 2>/dev/null; do sleep 0.05; done" || {
    fail "the program did not end"
    kill "$game" 2>/dev/null || true
  }
  wait "$game" || status=$?
  game=""
  [ "$status" -eq 0 ] || fail "the program ended with $status"
  if [ -s run.err ]; then
    echo "standard error of the run:"
    cat run.err
  fi
}

report() { sed -n "s/^$1 //p" report.txt 2>/dev/null || true; }

# ---- 1. a new game: e2-e4 and the book reply ----
if start_game --row 16; then
  click 400 166 # "start new game"
  wait_status '$6 == 0' "the game screen"
  click_square e2
  wait_status '$8 == 1' "e2 selected"
  # Let the user's clock count a second before the move.
  wait_status '$10 >= 1' "the user's first second"
  click_square e4
  wait_status '$2 >= 2' "the reply to e4"
  quit_game
  moves=$(report moves)
  echo "run 1: moves \"$moves\"; user $(report UserElapsed) s, computer $(report CompElapsed) s"
  case "$moves" in "e4 "?*) ;; *) fail "run 1 played \"$moves\"" ;; esac
  [ "$(report UserElapsed)" -gt 0 ] 2>/dev/null || fail "run 1: UserElapsed is \"$(report UserElapsed)\""
fi

# ---- 2. promotion to a knight in a set-up position ----
if start_game --row 16 --fen "4k3/1P4p1/8/8/8/8/6P1/4K3 w - -"; then
  click 400 216 # "resume current game"
  wait_status '$6 == 0' "the game screen"
  click_square b7
  wait_status '$8 == 1' "b7 selected"
  wait_status '$10 >= 1' "the user's first second"
  # The press on b8 opens the chooser, which waits for its release; then the knight box
  # (445, 350 in the layout, the same on an 800 x 600 screen).
  click_square b8
  click 445 350
  wait_status '$2 >= 2' "the reply to the promotion"
  quit_game
  moves=$(report moves)
  echo "run 2: moves \"$moves\"; user $(report UserElapsed) s, computer $(report CompElapsed) s"
  # The check mark of a promotion is decided with a queen on the square, so "b8=N+" here.
  case "$moves" in "b8=N "?* | "b8=N+ "?*) ;; *) fail "run 2 played \"$moves\"" ;; esac
  [ "$(report UserElapsed)" -gt 0 ] 2>/dev/null || fail "run 2: UserElapsed is \"$(report UserElapsed)\""
  [ "$(report CompElapsed)" -gt 0 ] 2>/dev/null || fail "run 2: CompElapsed is \"$(report CompElapsed)\""
fi

[ "$failures" -eq 0 ] || exit 1
echo "tarvenox3d-run under Xvfb: both games played and ended cleanly"
