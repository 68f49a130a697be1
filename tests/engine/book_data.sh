#!/usr/bin/env bash
# The committed book is exactly what the generator makes from the list of lines, and has the
# book's shape: three records a line, each ended by "e" and one separator, sorted, at most 255
# characters a line.
set -euo pipefail
build=${TARVENOX_BUILD:?}
src=${TARVENOX_SOURCE:?}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/make_book" "$src/tools/book/openings.txt" "$tmp/Tarvenox.bk" >/dev/null
cmp "$tmp/Tarvenox.bk" "$src/data/Tarvenox.bk"
python3 - "$src/data/Tarvenox.bk" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
assert data.endswith(b'\n'), 'book must end with a line end'
records = []
for n, line in enumerate(data.split(b'\n')[:-1], 1):
    assert len(line) <= 255, f'line {n} is longer than 255 characters'
    pos = 0
    for k in range(3):
        e = line.find(b'e', pos)
        assert e >= 0 and e + 1 < len(line), f'line {n}: record {k + 1} has no "e" and separator'
        r = line[pos:e]
        assert len(r) % 2 == 0 and len(r) > 0, f'line {n}: odd or empty record'
        assert all(33 <= c < 97 for c in r), f'line {n}: character outside the squares'
        records.append(r)
        pos = e + 2
    assert pos == len(line), f'line {n}: text after the third record'
assert records == sorted(records), 'records are not sorted'
assert len(records) >= 200, 'too few records'
print(f'{len(records)} records, book shape ok')
PY
