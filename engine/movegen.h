// Pseudo-legal move generation on the search board, with the ordering used by the search.
#pragma once
#include <emmintrin.h>

#include <cassert>
#include <cstdint>

#include "engine/board.h"

// square 0: every move of the side, ordered (hash move, good captures, remembered moves, other
// captures with recaptures first, quiet moves, under-promotion copies at the end).
// square != 0: the captures worth searching, for the capture and check generators; square is where
// the opponent's last move landed.
// Returns the last index written at ply, 250 when there is no move.
uint8_t GenerateSideAMoves(uint8_t ply, uint8_t square);
uint8_t GenerateSideBMoves(uint8_t ply, uint8_t square);

// The scan shared by both modes: writes the side's moves at indices 0.. of ply's list, counts
// PiecesOnBoard and sets GeneratedCount. Returns the number of moves written (at most 250).
int ScanSideAMoves(uint8_t ply);
int ScanSideBMoves(uint8_t ply);

// The capture generator's scan: the side's captures, pushes to the last row and en-passant steps at
// indices 0.., PiecesOnBoard and GeneratedCount set as by the full scan; `captures` gets bit i for
// each capture at entry i (read while the list ends at entry 63). Returns the number written.
int ScanSideACaptures(uint8_t ply, uint64_t& captures);
int ScanSideBCaptures(uint8_t ply, uint64_t& captures);

// Ordering of the full list (square 0) over indices 0..last; returns the new last index.
uint8_t OrderSideAMoveList(uint8_t ply, int last);
uint8_t OrderSideBMoveList(uint8_t ply, int last);

// The rows' bytes of one side's pieces (OwnPieceBytes, row 0 first) and the number of occupied
// playing squares, read in one loop ahead of a scan of the pieces: two rows a step in one SSE2
// register, the empty squares counted by byte compares and one sum of bytes.
struct OwnRows {
    uint64_t Own[8];
    int Pieces;
};

inline OwnRows ReadOwnRows(const uint8_t* board, uint8_t pawn) {
    OwnRows rows;
    const __m128i empty = _mm_set1_epi8(10), first = _mm_set1_epi8(char(pawn));
    const __m128i last = _mm_set1_epi8(5), high = _mm_set1_epi8(char(0x80));
    __m128i empties = _mm_setzero_si128(); // each byte: the empty squares seen at its place
    for (int row = 0; row <= 7; row += 2) {
        const uint8_t* at = board + 21 + 10 * row;
        const __m128i two = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + 10)));
        empties = _mm_sub_epi8(empties, _mm_cmpeq_epi8(two, empty));
        const __m128i kind = _mm_sub_epi8(two, first); // 0..5 exactly for the side's pieces
        const __m128i own = _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(kind, last), kind), high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.Own + row), own);
    }
    const __m128i sums = _mm_sad_epu8(empties, _mm_setzero_si128());
    rows.Pieces = 64 - (_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
#ifndef NDEBUG
    uint64_t occupied = 0;
    for (int row = 0; row <= 7; ++row) {
        occupied += NonEmptyBytes(board + 21 + 10 * row) >> 7; // at most 8 a byte
        assert(rows.Own[row] == OwnPieceBytes(board + 21 + 10 * row, pawn));
    }
    assert(rows.Pieces == int((occupied * 0x0101010101010101ull) >> 56));
#endif
    return rows;
}
