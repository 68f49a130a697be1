#!/usr/bin/env bash
# xboard starts tarvenox-2.4 as its engine; its debug file must show every feature accepted.
set -euo pipefail
build="${TARVENOX_BUILD:-$PWD}"
engine="$build/tarvenox-2.4"
[ -x "$engine" ] || { echo "no engine at $engine"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The engine reads its files from its working directory.
printf 'ht 4\n' > "$dir/TConfig.txt"
: > "$dir/Tarvenox.bk"

debug="$dir/xboard.debug"
pidfile="$dir/timeout.pid"
xvfb-run -a -s "-screen 0 1024x768x16" bash -c 'echo $$ > "$1"; shift; exec "$@"' _ "$pidfile" \
    timeout -k 5 120 /usr/games/xboard -fcp "$engine" -fd "$dir" -debugMode true -nameOfDebugFile "$debug" \
    > "$dir/xboard.out" 2>&1 &
runner=$!

# Wait until the negotiation is over, then let xboard shut down (it sends "quit" to the engine).
for _ in $(seq 1 240); do
    grep -q '>first : accepted done' "$debug" 2>/dev/null && break
    sleep 0.25
done
sleep 1
[ -s "$pidfile" ] && kill -TERM "$(cat "$pidfile")" 2>/dev/null || true
wait "$runner" || true

status=0
expect() {
    if ! grep -qF -- "$1" "$debug"; then
        echo "missing in xboard's debug file: $1"
        status=1
    fi
}
expect '>first : xboard'
for feature in 'setboard=1' 'analyze=0' 'time=1' 'myname="Tarvenox 2.4"' 'done=1'; do
    expect "<first : feature $feature"
done
for name in setboard analyze time myname done; do
    expect ">first : accepted $name"
done
expect '>first : quit'
if grep -q 'rejected' "$debug"; then
    echo "xboard rejected a feature:"
    grep 'rejected' "$debug"
    status=1
fi
if [ $status -ne 0 ]; then
    echo "--- xboard debug file"
    cat "$debug" || true
    echo "--- xboard output"
    cat "$dir/xboard.out" || true
fi
exit $status
