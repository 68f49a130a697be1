// In-place edits of one ply's move list (from and to travel, the promotion stays with the index).
#pragma once
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "engine/state.h"

inline void ExchangeMoves(uint8_t* from, uint8_t* to, int i, int j) {
    uint8_t f = from[i], t = to[i];
    from[i] = from[j];
    to[i] = to[j];
    from[j] = f;
    to[j] = t;
}

// Moves entry `at` to `dest` (dest <= at); the entries between shift one place back.
inline void MoveEntryForwardByEntry(uint8_t* from, uint8_t* to, int at, int dest) {
    uint8_t f = from[at], t = to[at];
    for (int k = at; k > dest; --k) {
        from[k] = from[k - 1];
        to[k] = to[k - 1];
    }
    from[dest] = f;
    to[dest] = t;
}

// The shift of one row's entries dest..at - 1 to dest + 1..at, sixteen a step from the top; the
// last step (1..16 entries) writes the sixteen places from dest + 1 and puts back the ones past at
// as they were. Reads and writes stay below at + 17, inside the row of MoveRowSize places.
inline void ShiftEntriesUp(uint8_t* row, int dest, int at) {
    alignas(16) static constexpr uint8_t Ones[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    for (; at - dest > 16; at -= 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + at - 15),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at - 16)));
    const __m128i moved = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + dest));
    const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + dest + 1));
    const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Ones + 16 - (at - dest)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + dest + 1),
                     _mm_or_si128(_mm_and_si128(mask, moved), _mm_andnot_si128(mask, kept)));
}

// The same as MoveEntryForwardByEntry for entries of a ply's rows (G.MoveFrom, G.MoveTo), without
// a call to memmove.
inline void MoveEntryForward(uint8_t* from, uint8_t* to, int at, int dest) {
    assert(dest <= at && at < MoveListSize);
    if (at == dest) return;
#ifndef NDEBUG
    uint8_t f0[MoveRowSize], t0[MoveRowSize];
    std::memcpy(f0, from, sizeof f0);
    std::memcpy(t0, to, sizeof t0);
    MoveEntryForwardByEntry(f0, t0, at, dest);
#endif
    const uint8_t f = from[at], t = to[at];
    ShiftEntriesUp(from, dest, at);
    ShiftEntriesUp(to, dest, at);
    from[dest] = f;
    to[dest] = t;
    assert(std::memcmp(f0, from, sizeof f0) == 0 && std::memcmp(t0, to, sizeof t0) == 0);
}

// Brings the entries marked in `marked` (bit p: entry p, last < 64) to the front as the loop over
// every entry does: each marked entry i, in order, changes place with the first unmarked entry j at
// or behind the one last filled (j stops at last), when j comes before i. `flags` follows which
// places hold marked entries, so no entry needs a look-up. Returns the number of marked entries.
// (The places past last are never marked, so an open place past last stops j at last; place i
// still holds its marked entry and place j is open, so one exchange of both bits follows them.)
inline int BringMarkedForward(uint8_t* from, uint8_t* to, int last, uint64_t marked) {
    uint64_t flags = marked;
    int count = 0, j = 0;
    while (marked) {
        const int i = std::countr_zero(marked);
        marked &= marked - 1;
        ++count;
        j = std::min(std::countr_zero(~flags & (~0ull << j)), last); // 64 when none is open
        if (i > j) {
            ExchangeMoves(from, to, i, j);
            flags ^= (1ull << j) | (1ull << i);
            ++j;
        }
    }
    return count;
}
