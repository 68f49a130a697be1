#!/usr/bin/env bash
# perft 6 of the start position (119,060,324 paths) against Stockfish's "go perft 6" on this machine,
# the two run in turn; prints each one's median wall time and the ratio Stockfish / perft (the
# share of Stockfish's speed).
# Usage: bench/perft6.sh [PATH-TO-PERFT] [RUNS]   (default: build/perft, 5)
set -euo pipefail
perft=${1:-build/perft}
runs=${2:-5}
start='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'
"$perft" 6 "$start"
[ -x /usr/games/stockfish ] || { echo "no /usr/games/stockfish (apt-get install stockfish)" >&2; exit 0; }
python3 - "$perft" "$start" "$runs" <<'PY'
import statistics, subprocess, sys, time
perft, start, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
def wall(args, text=None):
    t = time.perf_counter()
    subprocess.run(args, input=text, stdout=subprocess.DEVNULL, text=True, check=True)
    return time.perf_counter() - t
ours, theirs = [], []
for _ in range(runs):
    ours.append(wall([perft, "6", start]))
    theirs.append(wall(["/usr/games/stockfish"], "uci\nposition startpos\ngo perft 6\nquit\n"))
a, b = statistics.median(ours), statistics.median(theirs)
print(f"perft {a:.3f} s, stockfish {b:.3f} s (medians of {runs}): {b / a:.2f} x Stockfish's speed")
PY
