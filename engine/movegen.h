// Pseudo-legal move generation on the search board, with the ordering used by the search.
#pragma once
#include <emmintrin.h>

#include <cassert>
#include <cstdint>

#include "engine/board.h"
#include "engine/state.h"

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

// One side's pieces as one word in the order a scan visits them (bit 8 k + file for the k-th row
// visited: side A from row 0 up, side B from row 7 down) and the number of occupied playing squares,
// read ahead of a scan of the pieces: two rows a step in one SSE2 register, the side's pieces by a
// range compare and their byte masks, the empty squares counted by byte compares and one byte sum.
struct OwnSquares {
    uint64_t Bits;
    uint64_t Enemies; // the other side's pieces, bits in the same order (left out where unread)
    int Pieces;
};

inline OwnSquares ReadOwnSquares(const uint8_t* board, uint8_t pawn, bool rowsDown) {
    OwnSquares own;
    own.Bits = own.Enemies = 0;
    const uint8_t enemyPawn = pawn == PawnA ? PawnB : PawnA;
    const __m128i empty = _mm_set1_epi8(10), first = _mm_set1_epi8(char(pawn)), last = _mm_set1_epi8(5),
                  enemyFirst = _mm_set1_epi8(char(enemyPawn));
    __m128i empties = _mm_setzero_si128(); // each byte: the empty squares seen at its place
    for (int k = 0; k <= 6; k += 2) {
        const int row = rowsDown ? 7 - k : k, next = rowsDown ? row - 1 : row + 1;
        const __m128i two =
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(board + 21 + 10 * row)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(board + 21 + 10 * next)));
        empties = _mm_sub_epi8(empties, _mm_cmpeq_epi8(two, empty));
        const __m128i kind = _mm_sub_epi8(two, first); // 0..5 exactly for the side's pieces
        const unsigned mine = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(kind, last), kind)));
        own.Bits |= uint64_t(mine) << (8 * k);
        const __m128i enemyKind = _mm_sub_epi8(two, enemyFirst);
        const unsigned theirs =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(enemyKind, last), enemyKind)));
        own.Enemies |= uint64_t(theirs) << (8 * k);
    }
    const __m128i sums = _mm_sad_epu8(empties, _mm_setzero_si128());
    own.Pieces = 64 - (_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
#ifndef NDEBUG
    uint64_t occupied = 0;
    for (int k = 0; k <= 7; ++k) {
        const int row = rowsDown ? 7 - k : k;
        occupied += NonEmptyBytes(board + 21 + 10 * row) >> 7; // at most 8 a byte
        const uint64_t bytes = OwnPieceBytes(board + 21 + 10 * row, pawn),
                       enemyBytes = OwnPieceBytes(board + 21 + 10 * row, enemyPawn);
        for (int file = 0; file < 8; ++file) {
            assert(bool(own.Bits >> (8 * k + file) & 1) == bool(bytes >> (8 * file + 7) & 1));
            assert(bool(own.Enemies >> (8 * k + file) & 1) == bool(enemyBytes >> (8 * file + 7) & 1));
        }
    }
    assert(own.Pieces == int((occupied * 0x0101010101010101ull) >> 56));
#endif
    return own;
}
