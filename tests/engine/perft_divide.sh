#!/usr/bin/env bash
# The perft program against Stockfish: "perft --divide 3" prints Stockfish's "go perft 3" lines
# (sorted) and then "Nodes: N" with Stockfish's total, as loaded and with the game turned.
set -euo pipefail
perft="$TARVENOX_BUILD/perft"
stockfish=/usr/games/stockfish
[ -x "$stockfish" ] || { echo "no $stockfish: skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fens=(
    'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'
    'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1'
    'r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1'
    'rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8'
    '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1'
    'rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3'
    'n1n4k/1P6/8/8/8/8/6p1/K7 b - - 0 1'
)
# One Stockfish for all positions; each answer is read up to its "Nodes searched" line.
coproc SF { "$stockfish"; }
echo uci >&"${SF[1]}"
status=0
for fen in "${fens[@]}"; do
    printf 'position fen %s\ngo perft 3\n' "$fen" >&"${SF[1]}"
    : >"$work/sf"
    while IFS= read -r -t 30 line <&"${SF[0]}"; do
        echo "$line" >>"$work/sf"
        [[ $line == "Nodes searched"* ]] && break
    done
    grep -E '^[a-h][1-8][a-h][1-8][nbrq]?: [0-9]+$' "$work/sf" | LC_ALL=C sort >"$work/expected"
    echo "Nodes: $(sed -n 's/^Nodes searched: //p' "$work/sf")" >>"$work/expected"
    for turned in "" --turned; do
        "$perft" --divide $turned 3 "$fen" 2>/dev/null >"$work/ours"
        if ! diff -u "$work/expected" "$work/ours"; then
            echo "FAIL: perft --divide $turned 3 $fen"
            status=1
        fi
    done
done
echo quit >&"${SF[1]}"
wait
exit $status
