#!/usr/bin/env bash
# Time from the start of a console engine to its "feature done=1" line, in the engine's own
# folder (its TConfig.txt decides the table size):  bash bench/startup.sh build/tarvenox-2.4 [RUNS]
set -euo pipefail
engine=$(realpath "$1")
runs=${2:-10}
cd "$(dirname "$engine")"
python3 - "$engine" "$runs" <<'PY'
import subprocess, sys, time
engine, runs = sys.argv[1], int(sys.argv[2])
times = []
for _ in range(runs):
    start = time.perf_counter()
    p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    p.stdin.write('xboard\nprotover 2\n')
    p.stdin.flush()
    for line in p.stdout:
        if 'feature done=1' in line:
            times.append(time.perf_counter() - start)
            break
    p.stdin.write('quit\n')
    p.stdin.flush()
    p.wait()
times.sort()
print(f'feature done=1 after: min {times[0]:.3f} s, median {times[len(times) // 2]:.3f} s, max {times[-1]:.3f} s')
PY
