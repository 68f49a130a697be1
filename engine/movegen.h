// Pseudo-legal move generation on the search board, with the ordering used by the search.
#pragma once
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
// playing squares, read in one loop ahead of a scan of the pieces.
struct OwnRows {
    uint64_t Own[8];
    int Pieces;
};

inline OwnRows ReadOwnRows(const uint8_t* board, uint8_t pawn) {
    OwnRows rows;
    uint64_t occupied = 0;
    for (int row = 0; row <= 7; ++row) {
        occupied += NonEmptyBytes(board + 21 + 10 * row) >> 7; // at most 8 a byte
        rows.Own[row] = OwnPieceBytes(board + 21 + 10 * row, pawn);
    }
    rows.Pieces = int((occupied * 0x0101010101010101ull) >> 56);
    return rows;
}
