#!/usr/bin/env bash
# tarvenox3d in a real window under Xvfb, driven with xdotool as a new user would: press, hold
# about 0.2 s, release; the mouse moved a frame before each press.
# Two runs:
#   1. 800 x 600, the user plays white: "4k3/8/8/3pP3/8/8/8/4K2R w K d6", then exd6 en passant.
#   2. 1024 x 768 ("vid 1"), the user plays black (chosen in the editor):
#      "4k2r/8/8/8/3pP3/8/8/4K3 b k e3", then dxe3 en passant.
# Each run: options (logging on, the 2D view, "game in 3 minutes"), the board editor ("back" once
# with a king missing, which is refused; then the whole position and "back"), "resume current
# game", the capture by clicks on the 2D board, the computer's reply, Escape, "save game to
# pgn-file" game2, "quit the game". The program must end with 0, game2.pgn must read as one game
# from that FEN with the capture and the reply, and the log must hold one set-up board and the
# user's move. Every wait is for a file, under a timeout.
set -euo pipefail
build=${TARVENOX_BUILD:?TARVENOX_BUILD names the build directory}
self=$(readlink -f "$0")

if [ "${1:-}" != "--inside" ]; then
  for tool in xvfb-run xdotool pgn-extract; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
  done
  [ -x "$build/tarvenox3d" ] || { echo "FAIL: $build/tarvenox3d is not built"; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  failures=0
  for run in 1 2; do
    mkdir "$work/run$run"
    cp "$build/Tarvenox.bk" "$build/T3D.dat" "$work/run$run/"
    if [ "$run" = 1 ]; then
      printf 'ht 4\n' >"$work/run$run/TConfig.txt"
      screen="800x600x24"
    else
      printf 'ht 4\nvid 1\n' >"$work/run$run/TConfig.txt"
      screen="1024x768x24"
    fi
    (cd "$work/run$run" && timeout -k 10 300 xvfb-run -a -s "-screen 0 $screen" bash "$self" --inside "$run") ||
      failures=$((failures + 1))
  done
  [ "$failures" -eq 0 ] || exit 1
  echo "board editor under Xvfb: both positions set up, the en-passant captures played, saved and read back"
  exit 0
fi

# ---- inside Xvfb, in the run's directory ----
run=$2
failures=0
fail() { echo "FAIL (run $run): $*"; failures=$((failures + 1)); }

if [ "$run" = 1 ]; then
  high=0 side=0 fen="4k3/8/8/3pP3/8/8/8/4K2R w K d6" from=e5 to=d6 capture="exd6ep"
else
  high=1 side=1 fen="4k2r/8/8/8/3pP3/8/8/4K3 b k e3" from=d4 to=e3 capture="dxe3ep"
fi

# A layout point (the menus' 800 x 600 coordinates) on the screen: the first pixel that the menu
# turns back into it.
screen_of() { if [ "$high" = 1 ]; then echo $(((128 * $1 + 99) / 100)); else echo "$1"; fi; }

click_at() { # screen x y
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.1
}
click() { click_at "$(screen_of "$1")" "$(screen_of "$2")"; }

# The centre of a chess square on the 2D board: the top view from 1365 units above the board,
# focal length 550 (704 in 1024 x 768), the user's side at the bottom.
square() {
  awk -v sq="$1" -v high="$high" -v side="$side" 'BEGIN {
    f = index("abcdefgh", substr(sq, 1, 1)) - 1; r = substr(sq, 2, 1) + 0
    step = (high ? 704 : 550) * 100 / 1365; cx = high ? 512 : 400; cy = high ? 384 : 300
    s = side ? -1 : 1
    printf "%d %d\n", cx - s * (3.5 - f) * step, cy - s * (r - 4.5) * step }'
}

# Waits until the file holds a line matching the pattern.
wait_for() { # file pattern what
  if ! timeout 60 bash -c "until [ -f '$1' ] && grep -q -- '$2' '$1'; do sleep 0.1; done"; then
    fail "waited in vain for $3"
    return 1
  fi
}

# The editor's controls, in layout coordinates.
palette() { # row 0..5 white king .. pawn, 7..12 black king .. pawn
  click 455 $((155 + 15 * $1))
}
cell() { # chess square
  local f r
  f=$(($(expr index abcdefgh "${1:0:1}") - 1))
  r=$((8 - ${1:1:1}))
  click $((250 + 20 * f)) $((160 + 20 * r))
}

"$build/tarvenox3d" >game.out 2>game.err &
game=$!
window=$(timeout 30 xdotool search --sync --name "Tarvenox3D 2.4" | head -n 1) || true
[ -n "$window" ] || { fail "no window"; kill "$game" 2>/dev/null; exit 1; }
xdotool windowfocus --sync "$window"

# Options: logging on (the new log file tells that the page works), the 2D view, "game in 3
# minutes", back. A click lost during the start-up is tried again: both points hit nothing on the
# page that the lost click left open.
for attempt in 1 2 3 4 5; do
  click 400 266 # "options"
  click 365 393 # log-file "on"
  timeout 5 bash -c 'until [ -f T3Dlog.txt ]; do sleep 0.1; done' && break
done
[ -f T3Dlog.txt ] || fail "logging did not start"
click 385 339 # perspective "2d"
click 475 350 # "game in 3 minutes"
click 400 476 # back

# The board editor.
click 400 316 # "edit boardposition"
[ "$side" = 1 ] && click 405 343 # play side black
click 220 390 # "clear chessboard"
if [ "$run" = 1 ]; then
  palette 0 && cell e1 # white king
  palette 2 && cell h1 # white rook
  palette 5 && cell e5 # white pawn
  palette 12 && cell d5 # black pawn
  click 505 379 # the user's castling: short
  click 565 394 # the computer's: none
  click 522 422 # en passant on file d
  click 400 476 # back: Black's king is missing, so the page stays
  palette 7 && cell e8 # black king
else
  palette 7 && cell e8 # black king
  palette 9 && cell h8 # black rook
  palette 12 && cell d4 # black pawn
  palette 5 && cell e4 # white pawn
  click 385 363 # black to move
  click 505 379 # the user's castling: short
  click 565 394 # the computer's: none
  click 538 422 # en passant on file e
  click 400 476 # back: White's king is missing, so the page stays
  palette 0 && cell e1 # white king
fi
click 400 476 # back: the position is handed over
wait_for T3Dlog.txt "Ready to play! Goodluck" "the set-up board in the log"

# Play: the capture, the reply.
click 400 216 # "resume current game"
sleep 0.3
click_at $(square "$from")
click_at $(square "$to")
wait_for T3Dlog.txt "Found usermove : " "the user's move in the log"
wait_for T3Dlog.txt "My move: " "the computer's reply"

# Escape, save to game2, quit.
xdotool keydown Escape
sleep 0.2
xdotool keyup Escape
sleep 0.3
click 400 366 # "save game to pgn-file"
click 400 236 # "game2.pgn"
if ! timeout 30 bash -c 'until [ -s game2.pgn ]; do sleep 0.1; done'; then fail "game2.pgn was not written"; fi
sleep 0.3
click 400 466 # "quit the game"
status=0
if ! timeout 30 bash -c "while kill -0 $game 2>/dev/null; do sleep 0.1; done"; then
  fail "the program did not end"
  kill "$game" 2>/dev/null || true
fi
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status"
if [ -s game.err ]; then
  fail "the program wrote on standard error:"
  cat game.err
fi

# The log: one set-up board (for the accepted "back" only), the user's capture.
starts=$(grep -c "Starting new game" T3Dlog.txt || true)
[ "$starts" = 1 ] || fail "the log shows $starts set-up boards, not 1"
grep -q "Position not playable" T3Dlog.txt && fail "the refused position reached the engine"
grep -q "Found usermove : $capture" T3Dlog.txt || fail "no \"Found usermove : $capture\" in the log"

# The PGN, as another program reads it: one game, the FEN, the capture and a reply.
if [ -s game2.pgn ]; then
  pgn-extract -s -Wsan --nocomments --novars -o checked.pgn game2.pgn 2>extract.err || fail "pgn-extract refused game2.pgn"
  games=$(grep -c '^\[Event ' checked.pgn || true)
  [ "$games" = 1 ] || fail "pgn-extract read $games games"
  grep -qF "[FEN \"$fen 0 1\"]" checked.pgn || fail "no FEN \"$fen 0 1\" in the game"
  grep -qiF '[TimeControl "180"]' checked.pgn || fail "the time control is not \"game in 3 minutes\""
  if [ "$side" = 0 ]; then user_tag='[White "You"]'; else user_tag='[Black "You"]'; fi
  grep -qF "$user_tag" checked.pgn || fail "no $user_tag: the play side is not the one chosen"
  moves=$(sed -e '/^\[/d' checked.pgn | tr '\n' ' ' | sed -e 's/  */ /g')
  echo "run $run: $moves"
  if [ "$run" = 1 ]; then
    echo "$moves" | grep -qE '(^| )1\. exd6 [^ ]+' || fail "the game does not start with exd6 and a reply: $moves"
  else
    echo "$moves" | grep -qE '(^| )1\.\.\. dxe3 2\. [^ ]+' || fail "the game does not start with dxe3 and a reply: $moves"
  fi
  if [ -s extract.err ]; then
    echo "pgn-extract says:"
    cat extract.err
  fi
fi

[ "$failures" -eq 0 ]
