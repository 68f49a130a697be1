// In-place edits of one ply's move list (from and to travel, the promotion stays with the index).
#pragma once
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
