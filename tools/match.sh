#!/usr/bin/env bash
# A longer match under xboard, run by hand (not in CI):
#   tools/match.sh ENGINE OPPONENT GAMES PARALLEL OUTDIR [TC] [FENFILE]
# ENGINE is a tarvenox program (its folder must hold TConfig.txt and Tarvenox.bk), OPPONENT an
# xboard engine command (e.g. /usr/games/fairymax). GAMES are split over PARALLEL xboard runs, each
# under its own Xvfb; games start from the positions of FENFILE in turn. TC is xboard's -tc (default
# 1 minute for 40 moves). Prints the score and every bad ending (illegal move, false claim,
# forfeit) found in the saved games.
set -uo pipefail
engine=$1 opponent=$2 games=$3 parallel=$4 out=$5 tc=${6:-1} fens=${7:-}
mkdir -p "$out"
per=$(((games + parallel - 1) / parallel))
for k in $(seq 1 "$parallel"); do
    d="$out/run$k"
    mkdir -p "$d"
    cp "$(dirname "$engine")/TConfig.txt" "$(dirname "$engine")/Tarvenox.bk" "$d/" 2>/dev/null
    extra=()
    if [ -n "$fens" ]; then
        # Each run starts at another place in the list.
        tail -n +$(((k - 1) * per / 2 + 1)) "$fens" > "$d/start.fen"
        cat "$fens" >> "$d/start.fen"
        extra=(-lpf "$d/start.fen" -lpi -1)
    fi
    (
        xvfb-run -a -s "-screen 0 1024x768x16" bash -c 'echo $$ > "$1"; shift; exec "$@"' _ "$d/pid" \
            timeout -k 5 $((per * 600)) /usr/games/xboard -noGUI -matchMode T -matchGames "$per" \
            -fcp "$engine" -fd "$d" -scp "$opponent" -tc "$tc" -mps 40 -xponder -testClaims true \
            -adjudicateDrawMoves 200 -saveGameFile "$d/games.pgn" -debugMode true \
            -nameOfDebugFile "$d/xboard.debug" "${extra[@]}" > "$d/xboard.out" 2>&1 &
        runner=$!
        while kill -0 $runner 2>/dev/null; do
            n=$(grep -c '^\[Result' "$d/games.pgn" 2>/dev/null)
            [ "${n:-0}" -ge "$per" ] && break
            sleep 2
        done
        sleep 1
        [ -s "$d/pid" ] && kill -TERM "$(cat "$d/pid")" 2>/dev/null
        wait $runner 2>/dev/null
    ) &
done
wait
cat "$out"/run*/games.pgn > "$out/all.pgn"
python3 - "$out/all.pgn" <<'PY'
import re, sys
text = open(sys.argv[1], errors='replace').read()
games = re.split(r'\n(?=\[Event )', text.strip())
score = {'Tarvenox': 0.0, 'other': 0.0}
bad = []
for g in games:
    white = re.search(r'\[White "([^"]*)"\]', g)
    result = re.search(r'\[Result "([^"]*)"\]', g)
    if not white or not result:
        continue
    tarvenox_white = white.group(1).startswith('Tarvenox')
    r = result.group(1)
    if r == '1/2-1/2':
        score['Tarvenox'] += 0.5; score['other'] += 0.5
    elif r in ('1-0', '0-1'):
        won = (r == '1-0') == tarvenox_white
        score['Tarvenox' if won else 'other'] += 1
    endings = re.findall(r'\{([^{}]*)\}\s*(?:1-0|0-1|1/2-1/2|\*)\s*$', g)
    ending = endings[-1] if endings else '?'
    if re.search(r'False|illegal|Illegal|on time|forfeit|terminated|crash', ending):
        bad.append((white.group(1), r, ending))
n = score['Tarvenox'] + score['other']
print(f"games {n:.0f}: Tarvenox {score['Tarvenox']} - {score['other']}")
for b in bad:
    print('bad ending:', b)
PY
