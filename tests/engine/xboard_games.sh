#!/usr/bin/env bash
# Real games under a real interface: xboard in match mode runs tarvenox-2.4 against fairymax,
# two games from the start position and two from a set-up position in which en passant and
# castling are still possible. Every game must end by mate, resignation, a correct draw claim or
# adjudication: no illegal move, no false claim, no time forfeit, no crash or hang.
# One more game starts from a position with Black to move, the engine White: xboard refills its
# clock after White's move 40, its 39th move here, and the first move after that refill must not
# eat up the new time.
set -uo pipefail
build="${TARVENOX_BUILD:-$PWD}"
engine="${ENGINE:-$build/tarvenox-2.4}"
# fairymax 5.0b crashes now and then after "setboard" with an en-passant square, as its memory
# happens to lie; with address randomisation off it plays the same every time.
opponent="setarch $(uname -m) -R /usr/games/fairymax"
[ -x "$engine" ] || { echo "no engine at $engine"; exit 1; }
command -v xvfb-run >/dev/null && [ -x /usr/games/xboard ] && [ -x /usr/games/fairymax ] ||
    { echo "xboard, xvfb-run or fairymax missing"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
limit=420 # seconds for one match

# Runs one match of $3 games in its own folder (the engine reads its files from its working
# directory); the arguments after the third go to xboard.
run_match() {
    local name=$1 fen=$2 games=$3 d="$dir/$1"
    shift 3
    mkdir -p "$d"
    printf 'ht 16\n' > "$d/TConfig.txt"
    cp "$build/Tarvenox.bk" "$d/Tarvenox.bk"
    local extra=()
    if [ -n "$fen" ]; then
        echo "$fen" > "$d/start.fen"
        extra=(-lpf "$d/start.fen" -lpi 1)
    fi
    xvfb-run -a -s "-screen 0 1024x768x16" bash -c 'echo $$ > "$1"; shift; exec "$@"' _ "$d/pid" \
        timeout -k 5 "$limit" /usr/games/xboard -noGUI -matchMode T -matchGames $games \
        -fcp "$engine" -fd "$d" -scp "$opponent" -mps 40 -xponder -testClaims true \
        -saveGameFile "$d/games.pgn" -debugMode true -nameOfDebugFile "$d/xboard.debug" \
        "$@" "${extra[@]}" > "$d/xboard.out" 2>&1 &
    local runner=$!
    # xboard stays up after the match; end it once every game is saved.
    for _ in $(seq 1 $((limit * 2))); do
        local n
        n=$(grep -c '^\[Result' "$d/games.pgn" 2>/dev/null)
        [ "${n:-0}" -ge $games ] && break
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.5
    done
    sleep 1
    [ -s "$d/pid" ] && kill -TERM "$(cat "$d/pid")" 2>/dev/null
    wait "$runner" 2>/dev/null
}

# The engine's clock ("time", hundredths) before each of its moves and the milliseconds it took.
engine_clock() {
    awk '$2 == ">first" && $3 == ":" && $4 == "time" { sent = $1; clock = $5 }
         $2 == "<first" && $3 == ":" && $4 == "move" && sent != "" { print clock, $1 - sent; sent = "" }' "$1"
}

# xboard sent the engine a clock above the one before: it refilled it.
refilled() {
    [ -f "$1" ] || return 1
    awk '$2 == ">first" && $3 == ":" && $4 == "time" { if (n++ && $5 > last) found = 1; last = $5 }
         END { exit !found }' "$1"
}

# The refill game: 40 moves in 10 s for the engine, four times as long for fairymax, so that the
# game is even and usually outlasts the control. A game that ends before the refill shows
# nothing about it: then another is played, three at most.
refill_fen="rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"
refill_games() {
    for attempt in 1 2 3; do
        run_match "refill$attempt" "$refill_fen" 1 -tc 0:40 -firstTimeOdds 4 -adjudicateDrawMoves 50
        refilled "$dir/refill$attempt/xboard.debug" && break
    done
}

run_match start "" 2 -tc 0:10 -adjudicateDrawMoves 150 &
run_match setup "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3" 2 -tc 0:10 \
    -adjudicateDrawMoves 150 &
refill_games &
wait

status=0
fail() { echo "FAIL: $*"; status=1; }
matches="start setup"
for attempt in 1 2 3; do [ -d "$dir/refill$attempt" ] && matches="$matches refill$attempt"; done
for name in $matches; do
    d="$dir/$name"
    pgn="$d/games.pgn"
    games=2
    [ "${name#refill}" != "$name" ] && games=1
    results=$(grep -c '^\[Result' "$pgn" 2>/dev/null)
    [ "${results:-0}" -eq $games ] || fail "$name: $results of $games games finished"
    # The last comment of each game says how it ended.
    while IFS= read -r ending; do
        echo "$name: $ending"
        case "$ending" in
        *"False"* | *"illegal"* | *"Illegal"* | *"on time"* | *"forfeit"* | *"terminated"* | *"crash"* | *"exit"*)
            fail "$name: game ended badly: $ending" ;;
        *"mate"* | *"Checkmate"* | *"resign"* | *"Stalemate"* | *"stalemate"* | *"repetition"* | \
            *"50"* | *"material"* | *"adjudication"* | *"Draw"* | *"draw"*) ;;
        *) fail "$name: unexpected ending: $ending" ;;
        esac
    done < <(grep -oE '\{[^{}]*\} *(1-0|0-1|1/2-1/2|\*) *$' "$pgn" 2>/dev/null)
    if grep -q '<first : Illegal move' "$d/xboard.debug" 2>/dev/null; then
        fail "$name: the engine refused a move of the opponent"
        grep '<first : Illegal move' "$d/xboard.debug" | head -5
    fi
    if grep -qiE 'first.*(terminated|exited|crash)' "$d/xboard.debug" 2>/dev/null; then
        fail "$name: the engine went away"
    fi
    # A strict PGN reader must take every game.
    if [ -x /usr/games/pgn-extract ] && [ -f "$pgn" ]; then
        /usr/games/pgn-extract -s -o "$d/checked.pgn" "$pgn" 2>"$d/pgn.err"
        read_back=$(grep -c '^\[Result' "$d/checked.pgn" 2>/dev/null)
        if [ "${read_back:-0}" -ne "${results:-0}" ] || grep -qiE 'missing result|error' "$d/pgn.err"; then
            fail "$name: pgn-extract does not read every game"
            cat "$d/pgn.err"
        fi
    fi
    # On the first move after a refill the engine spends a share of the new clock, not half of it.
    if [ "$games" -eq 1 ]; then
        grep -q '^\[White "Tarvenox' "$pgn" 2>/dev/null || fail "$name: the engine did not play White"
        engine_clock "$d/xboard.debug" | awk -v name="$name" '
            NR > 1 && $1 > last {
                print name ": clock refilled to " $1 " hundredths, the next move took " $2 " ms"
                if ($2 > $1 * 10 / 2) { print "FAIL: " name ": more than half of the new clock spent"; bad = 1 }
            }
            { last = $1 } END { exit bad }' || status=1
    fi
    if [ $status -ne 0 ]; then
        echo "--- $name: games"; cat "$pgn" 2>/dev/null
        echo "--- $name: end of the debug file"; tail -40 "$d/xboard.debug" 2>/dev/null
    fi
done
refilled "$dir/refill1/xboard.debug" || refilled "$dir/refill2/xboard.debug" ||
    refilled "$dir/refill3/xboard.debug" || fail "refill: no game reached the time control"
exit $status
