// Pseudo-legal move generation on the search board, with the ordering used by the search.
#pragma once
#include <cstdint>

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

// Ordering of the full list (square 0) over indices 0..last; returns the new last index.
uint8_t OrderSideAMoveList(uint8_t ply, int last);
uint8_t OrderSideBMoveList(uint8_t ply, int last);
