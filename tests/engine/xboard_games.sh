#!/usr/bin/env bash
# Real games under a real interface: xboard in match mode runs tarvenox-2.4 against fairymax,
# two games from the start position and two from a set-up position in which en passant and
# castling are still possible. Every game must end by mate, resignation, a correct draw claim or
# adjudication: no illegal move, no false claim, no time forfeit, no crash or hang.
set -uo pipefail
build="${TARVENOX_BUILD:-$PWD}"
engine="${ENGINE:-$build/tarvenox-2.4}"
opponent=/usr/games/fairymax
[ -x "$engine" ] || { echo "no engine at $engine"; exit 1; }
command -v xvfb-run >/dev/null && [ -x /usr/games/xboard ] && [ -x "$opponent" ] ||
    { echo "xboard, xvfb-run or fairymax missing"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
games=2
limit=420 # seconds for one run of $games games

# Runs one match in its own folder (the engine reads its files from its working directory).
run_match() {
    local name=$1 fen=$2 d="$dir/$1"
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
        -fcp "$engine" -fd "$d" -scp "$opponent" -tc 0:10 -mps 40 -xponder -testClaims true \
        -adjudicateDrawMoves 150 -saveGameFile "$d/games.pgn" -debugMode true \
        -nameOfDebugFile "$d/xboard.debug" "${extra[@]}" > "$d/xboard.out" 2>&1 &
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

run_match start "" &
run_match setup "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3" &
wait

status=0
fail() { echo "FAIL: $*"; status=1; }
for name in start setup; do
    d="$dir/$name"
    pgn="$d/games.pgn"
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
    if [ $status -ne 0 ]; then
        echo "--- $name: games"; cat "$pgn" 2>/dev/null
        echo "--- $name: end of the debug file"; tail -40 "$d/xboard.debug" 2>/dev/null
    fi
done
exit $status
