#!/usr/bin/env bash
# Search speed against Phalanx: both engines think "st 4" on the same positions through xboard's
# protocol on plain pipes, one after the other; the nodes per second come from each engine's last
# thinking line (time in hundredths, nodes). Prints the median of ROUNDS rounds per position and in
# total (all nodes over all time of a round), and the ratio Tarvenox / Phalanx.
# Usage: bench/search_speed.sh [PATH-TO-TARVENOX] [ROUNDS [CPU]]   (default: build/tarvenox-2.4, 3)
# With CPU both engines run on that one processor (where the cores differ in speed, the fair way).
set -euo pipefail
engine=$(realpath "${1:-build/tarvenox-2.4}")
rounds=${2:-3}
if [ -n "${3:-}" ] && [ -z "${SEARCH_SPEED_PINNED:-}" ]; then
    SEARCH_SPEED_PINNED=1 exec taskset -c "$3" bash "$0" "$engine" "$rounds"
fi
phalanx=/usr/games/phalanx
[ -x "$engine" ] || { echo "no engine at $engine" >&2; exit 2; }
[ -x "$phalanx" ] || { echo "no $phalanx (apt-get install phalanx)" >&2; exit 2; }

names=("queens gambit" "italian" "middlegame" "rook ending" "pawn ending" "rook and knight")
fens=(
    "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1bPP4/2N1PN2/PP1BBPPP/R2QK2R b KQ - 0 7"
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 0 5"
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10"
    "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40"
    "8/5k2/3p4/1p1Pp3/pP2Pp2/P4P2/8/6K1 w - - 0 1"
    "2r3k1/5pp1/p3p2p/1p1n4/3P4/P3BP2/1P3KPP/2R5 w - - 0 30"
)

# The engine's own directory holds Tarvenox's settings and book; Phalanx runs in a scratch one.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tarvenox_dir=$(dirname "$engine")

# One search: prints "time nodes" of the last thinking line (time in hundredths).
think() { # directory fen program [arguments]
    local dir=$1 fen=$2 line last=""
    shift 2
    coproc ENGINE { cd "$dir" && exec timeout -k 2 30 "$@" 2>/dev/null; }
    local in=${ENGINE[1]} out=${ENGINE[0]} pid=$ENGINE_PID
    printf 'xboard\nprotover 2\nnew\neasy\npost\nsetboard %s\nst 4\ngo\n' "$fen" >&"$in"
    while IFS= read -r -t 20 line <&"$out"; do
        # ply, score, time, nodes, line
        if [[ $line =~ ^\ *[0-9]+\ +-?[0-9]+\ +([0-9]+)\ +([0-9]+)\  ]]; then
            last="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
        fi
        [[ $line == move\ * ]] && break
    done
    printf 'quit\n' >&"$in" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "${last:-0 0}"
}

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
rate() { awk -v t="$1" -v n="$2" 'BEGIN {printf "%.0f", (t > 0 ? n * 100 / t : 0)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }

declare -A nps
declare -a totalT totalP
for ((r = 1; r <= rounds; r++)); do
    tt=0 tn=0 pt=0 pn=0
    for i in "${!fens[@]}"; do
        read -r t n < <(think "$tarvenox_dir" "${fens[$i]}" "$engine")
        read -r t2 n2 < <(think "$work" "${fens[$i]}" "$phalanx" -b- -l-) # no book, no learning
        nps[$i,T]+="$(rate "$t" "$n") " nps[$i,P]+="$(rate "$t2" "$n2") "
        tt=$((tt + t)) tn=$((tn + n)) pt=$((pt + t2)) pn=$((pn + n2))
        echo "round $r, ${names[$i]}: tarvenox $n nodes in $t, phalanx $n2 in $t2" >&2
    done
    totalT+=("$(rate "$tt" "$tn")")
    totalP+=("$(rate "$pt" "$pn")")
done

printf '%-16s %12s %12s %7s\n' position tarvenox phalanx ratio
for i in "${!fens[@]}"; do
    # shellcheck disable=SC2086
    a=$(median ${nps[$i,T]}) b=$(median ${nps[$i,P]})
    printf '%-16s %12s %12s %7s\n' "${names[$i]}" "$a" "$b" "$(ratio "$a" "$b")"
done
a=$(median "${totalT[@]}") b=$(median "${totalP[@]}")
printf '%-16s %12s %12s %7s\n' total "$a" "$b" "$(ratio "$a" "$b")"
