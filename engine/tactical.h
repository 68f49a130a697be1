// The small move lists of the selective search: captures on one square, captures and promotions
// for quiescence, captures plus checks, and the count of legal replies (up to 2).
#pragma once
#include <cstdint>

// Every piece of the side that attacks `square`, as moves onto it at ply's list, cheapest attacker
// first. Returns the last index, 250 when none.
uint8_t GenerateSideACapturesOnSquare(uint8_t square, uint8_t ply);
uint8_t GenerateSideBCapturesOnSquare(uint8_t square, uint8_t ply);

// The captures worth searching and the queen promotions, ordered; `square` is the to-square of
// the opponent's last move. Returns the last index, 250 when none.
uint8_t GenerateSideACaptures(uint8_t ply, uint8_t square);
uint8_t GenerateSideBCaptures(uint8_t ply, uint8_t square);

// At Ply: the capture list followed by the moves that give check (mode 1 also keeps pawn steps onto
// the seventh row). Saves the board snapshot of Ply and stores LastMoveIndex itself.
void GenerateSideAChecks(uint8_t mode);
void GenerateSideBChecks(uint8_t mode);

// Legal moves among the list of Ply, counted up to 2. Saves the board snapshot of Ply.
uint8_t CountSideALegalMoves();
uint8_t CountSideBLegalMoves();
