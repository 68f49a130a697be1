// The search board as the evaluation reads it: for each piece code a word with bit 8 x row + file
// set on the squares holding that code, and how many squares hold it. It is brought up to date
// from the board that the previous update met, looking only at the squares changed since, so it
// follows any change of SearchBoard (search, tests, hosts) without help from the move routines.
#pragma once
#include <bit>
#include <cassert>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/state.h"
#include "engine/tables.h"

struct EvalBoard {
    uint64_t Rows[8];     // the eight playing squares of each row at the last update
    uint8_t Codes[64];    // the same by square
    uint64_t Pieces[256]; // by code (any byte value; the tables cover codes below CodeCount)
    int32_t Count[256];

    // The keys of the pawn-structure cache, kept with each changed square: SquareCheckKey and
    // SquareIndexKey of side A's pawns plus 5 times those of side B's, wrapping like the scan's
    // sums; KeyMark marks the key tables they were taken with (the program's fixed keys, or zeros
    // before the tables are built).
    uint32_t PawnCheckSum, PawnIndexSum;
    uint32_t KeyMark;

    uint8_t Valid; // 0: not taken yet
};

extern EvalBoard EB;

// Brings EB up to date with SearchBoard.
void UpdateEvalBoard();
// EB matches SearchBoard (for the asserts of the routines that read EB without updating it).
bool EvalBoardMatches();

// Squares of side A's (1..6) and side B's (11..16) pieces, kings included.
inline uint64_t SideAPieces() {
    const uint64_t* p = EB.Pieces;
    return p[1] | p[2] | p[3] | p[4] | p[5] | p[6];
}
inline uint64_t SideBPieces() {
    const uint64_t* p = EB.Pieces;
    return p[11] | p[12] | p[13] | p[14] | p[15] | p[16];
}

// Sum of table[code] over the 64 playing squares, which hold the empty square and the twelve
// piece codes, from the count of each.
template <typename T> inline int32_t SumOverSquaresOfCounts(const T* table) {
    const int32_t* n = EB.Count;
    int32_t sum = n[EmptySquare] * int32_t(table[EmptySquare]);
    for (int c = PawnA; c <= KingA; ++c) sum += n[c] * int32_t(table[c]) + n[c + 10] * int32_t(table[c + 10]);
    return sum;
}

// The same sum for the tables of 16-bit values by code (CodeCount entries; all the evaluation's
// tables): with SSE2 the counts of codes 0..15 (at most 64 each) packed to 16 bits and multiplied
// with the table in two steps, the codes that the sum leaves out masked off, code 16 on its own.
inline int32_t SumOverSquares(const int16_t* table) {
#if defined(__SSE2__)
    const int32_t* n = EB.Count;
    auto counts = [n](int c) {
        return _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(n + c)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(n + c + 4)));
    };
    const __m128i keepLow = _mm_set_epi16(0, -1, -1, -1, -1, -1, -1, 0);  // codes 1..6
    const __m128i keepHigh = _mm_set_epi16(-1, -1, -1, -1, -1, -1, 0, 0); // codes 10..15
    const __m128i low = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)), keepLow);
    const __m128i high =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 8)), keepHigh);
    __m128i sum = _mm_add_epi32(_mm_madd_epi16(counts(0), low), _mm_madd_epi16(counts(8), high));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    const int32_t total = _mm_cvtsi128_si32(sum) + n[KingB] * int32_t(table[KingB]);
    assert(total == SumOverSquaresOfCounts(table));
    return total;
#else
    return SumOverSquaresOfCounts(table);
#endif
}

// Mailbox square of square s = 8 x row + file.
struct SquareMailboxTable {
    uint8_t Of[64];
};
constexpr SquareMailboxTable MakeSquareMailboxTable() {
    SquareMailboxTable t{};
    for (int s = 0; s < 64; ++s) t.Of[s] = uint8_t(21 + 10 * (s >> 3) + (s & 7));
    return t;
}
inline constexpr SquareMailboxTable SquareMailbox = MakeSquareMailboxTable();

constexpr int MailboxOfSquare(int s) {
    return SquareMailbox.Of[s];
}

// Squares in a word: few in the evaluation's words, so one step per square, or the processor's
// count where it has one (the loop would become that count, with a test for 0 around it).
inline int CountSquares(uint64_t m) {
#if defined(__POPCNT__)
    return std::popcount(m);
#else
    int n = 0;
    for (; m; m &= m - 1) ++n;
    return n;
#endif
}

// Squares in a word that may hold many (the pawn pushes): by bit sums, the same count as
// CountSquares in a fixed number of steps, or the processor's count.
inline int CountManySquares(uint64_t m) {
#if defined(__POPCNT__)
    return std::popcount(m);
#else
    m -= (m >> 1) & 0x5555555555555555ull;
    m = (m & 0x3333333333333333ull) + ((m >> 2) & 0x3333333333333333ull);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((m * 0x0101010101010101ull) >> 56);
#endif
}

constexpr uint64_t FirstFileMask = 0x0101010101010101ull; // file 0 of every row (engine frame)
constexpr uint64_t LastFileMask = FirstFileMask << 7;
constexpr uint64_t RowMask(int r) {
    return uint64_t(0xFF) << (8 * r);
}
