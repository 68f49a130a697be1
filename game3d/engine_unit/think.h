// The computer's thinking in slices between frames, pondering on the user's time and user moves.
#pragma once
#include <cstdint>

// One slice of the computer's search (or of a running ponder search); returns 1 when this call
// played the computer's move.
uint8_t ThinkStep();
// Stands where the console prints its board.
void SkipConsoleBoard();

// One ponder slice on the move the computer expects from the user; nothing without one.
void PonderStep();
// The user's move from..to (EngineSquares) with promotion 1 queen, 2 rook, 3 bishop, 4 knight;
// returns 1 when it was legal and has been played. Ends a running ponder search first.
uint8_t EnterUserMove(uint8_t from, uint8_t to, uint8_t promotion);
// Ends a running ponder search without a move: the real position comes back.
void EndPondering();
