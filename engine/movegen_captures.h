// The capture-list mode of the move generators (square != 0): after the scan, keep only the captures
// worth searching against the node's bound, sort them and bring the queen promotions behind them.
#pragma once
#include <cassert>
#include <cstdint>
#include <cstring>

// Orders the scanned list 0..last of ply and returns the last index of the kept captures (queen
// promotions included), 250 when none stays. `square` is where the opponent's last move landed;
// captures there get the wider margin and go first among the captures that are not good.
// The moves that are not kept stay behind the returned index (the check generators read them).
// `captures`, when not null, has bit i set exactly for the captures at entries i (read while last
// < 64): the other entries' targets are then not looked up.
uint8_t OrderSideACaptureList(uint8_t ply, uint8_t square, int last, const uint64_t* captures = nullptr);
uint8_t OrderSideBCaptureList(uint8_t ply, uint8_t square, int last, const uint64_t* captures = nullptr);

// Whether one of the eight squares of a row from `first` holds `code` (a pawn one step from
// promotion), by one word: a byte of the word ^ code is zero exactly where the square holds it.
inline bool RowHoldsCode(const uint8_t* first, uint8_t code) {
    constexpr uint64_t Ones = 0x0101010101010101ull, High = Ones * 0x80, Low7 = ~High;
    uint64_t word;
    std::memcpy(&word, first, 8);
    const uint64_t x = word ^ (Ones * code);
    const bool holds = (~(((x & Low7) + Low7) | x) & High) != 0;
#ifndef NDEBUG
    bool bySquare = false;
    for (int k = 0; k < 8; ++k) bySquare |= first[k] == code;
    assert(holds == bySquare);
#endif
    return holds;
}
