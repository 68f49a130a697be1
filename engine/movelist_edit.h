// In-place edits of one ply's move list (from and to travel, the promotion stays with the index).
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>

inline void ExchangeMoves(uint8_t* from, uint8_t* to, int i, int j) {
    uint8_t f = from[i], t = to[i];
    from[i] = from[j];
    to[i] = to[j];
    from[j] = f;
    to[j] = t;
}

// Moves entry `at` to `dest` (dest <= at); the entries between shift one place back.
inline void MoveEntryForward(uint8_t* from, uint8_t* to, int at, int dest) {
    uint8_t f = from[at], t = to[at];
    for (int k = at; k > dest; --k) {
        from[k] = from[k - 1];
        to[k] = to[k - 1];
    }
    from[dest] = f;
    to[dest] = t;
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
