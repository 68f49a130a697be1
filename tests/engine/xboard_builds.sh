#!/usr/bin/env bash
# Every console build plays two short games under xboard against fairymax: each game must end
# with a result on the board (mate, draw or adjudication), never with an illegal move, a false
# claim, a loss on time, a crash or a hang of the engine. 1.8 runs in a directory with its own
# lower-case files; it promotes only to a queen, so a game in which fairymax under-promotes does
# not count against it.
set -uo pipefail
build="${TARVENOX_BUILD:-$PWD}"
# fairymax crashes now and then as its memory happens to lie; address randomisation off makes it
# play the same every time.
opponent="setarch $(uname -m) -R /usr/games/fairymax"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

play() { # version
    local version=$1 dir="$root/$1"
    local engine="$build/tarvenox-$version"
    mkdir -p "$dir"
    [ -x "$engine" ] || { echo "no engine at $engine" > "$dir/verdict"; return; }
    if [ "$version" = 1.8 ]; then
        printf 'ht 4\n' > "$dir/tarvenox.txt"
        : > "$dir/tarvenox.bk"
    else
        printf 'ht 4\n' > "$dir/TConfig.txt"
        : > "$dir/Tarvenox.bk"
    fi
    xvfb-run -a -s "-screen 0 1024x768x16" \
        timeout -k 5 420 /usr/games/xboard -fcp "$engine" -fd "$dir" -scp "$opponent" -sd "$dir" \
        -mg 2 -tc 0:20 -mps 40 -sgf "$dir/games.pgn" -adjudicateDrawMoves 70 -testClaims true \
        -checkMates true -materialDraws true -popupExitMessage false -popupMoveErrors false \
        -debugMode true -nameOfDebugFile "$dir/xboard.debug" > "$dir/xboard.out" 2>&1
    echo "xboard exit status $?" >> "$dir/xboard.out"
}

for version in 2.4 2.1 2.0 1.8; do play "$version" & done
wait

status=0
for version in 2.4 2.1 2.0 1.8; do
    dir="$root/$version"
    fail() {
        echo "tarvenox-$version: $1"
        status=1
    }
    if [ -s "$dir/verdict" ]; then fail "$(cat "$dir/verdict")"; continue; fi
    pgn="$dir/games.pgn"
    [ -s "$pgn" ] || { fail "no games saved"; tail -20 "$dir/xboard.out"; continue; }
    # One record per game: the players, the moves and the result comment.
    awk -v RS='' '{ gsub(/\n/, " "); print }' "$pgn" | paste -d ' ' - - > "$dir/games.txt"
    games=$(grep -c . "$dir/games.txt")
    [ "$games" -eq 2 ] || fail "$games games instead of 2 (hang or crash?)"
    while IFS= read -r game; do
        white=$(sed -n 's/.*\[White "\([^"]*\)"\].*/\1/p' <<< "$game")
        result=$(grep -oE '\{[^}]*\} *(1-0|0-1|1/2-1/2|\*) *$' <<< "$game" || true)
        [ -n "$result" ] || result=$(grep -oE '(1-0|0-1|1/2-1/2|\*) *$' <<< "$game")
        if [ "$version" = 1.8 ] && grep -qE '=[NBR]' <<< "$game"; then
            echo "tarvenox-$version: a game with an under-promotion is not counted: $result"
            continue
        fi
        case "$white" in Tarvenox*) lost='0-1' ;; *) lost='1-0' ;; esac
        echo "tarvenox-$version as $([ "$lost" = 0-1 ] && echo White || echo Black): $result"
        case "$white" in Tarvenox*) won='1-0' ;; *) won='0-1' ;; esac
        # A bad ending counts unless fairymax caused it (the engine won by it).
        if grep -qiE 'illegal|false|time|crash|disconnect|exit|abort|forfeit' <<< "$result" &&
            ! grep -qE "$won *\$" <<< "$result"; then
            fail "game ended badly: $result"
        elif grep -qE '\* *$' <<< "$result"; then
            fail "game unfinished: $result"
        fi
    done < "$dir/games.txt"
    # The engine never refused one of fairymax's moves (1.8: only after an under-promotion).
    if [ "$version" != 1.8 ] && grep -q '<first : Illegal move' "$dir/xboard.debug" 2>/dev/null; then
        fail "refused a move: $(grep -m1 '<first : Illegal move' "$dir/xboard.debug")"
    fi
done
exit $status
