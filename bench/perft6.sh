#!/usr/bin/env bash
# perft 6 of the start position (119,060,324 paths) against Stockfish's "go perft 6" on this machine.
# Usage: bench/perft6.sh [PATH-TO-PERFT]   (default: build/perft)
set -euo pipefail
perft=${1:-build/perft}
start='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'
"$perft" 6 "$start"
if command -v farm-bench >/dev/null && [ -x /usr/games/stockfish ]; then
    farm-bench -n 5 --timeout 300 \
        --vs "sh -c 'printf \"uci\\nposition startpos\\ngo perft 6\\n\" | /usr/games/stockfish'" \
        -- "$perft" 6 "$start"
fi
