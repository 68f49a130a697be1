// New games, edited positions and the check an edited position must pass.
#pragma once
#include <cstdint>
#include <string>

// A game from the start position; computerWhite 1 gives the computer White. secondsPerMove sets
// the move time used while no clock target is set.
void StartNewGame(uint8_t computerWhite, int16_t secondsPerMove);

// The 64 squares written by SetSquare become the game position. castling: bit 0 the user's short,
// 1 the user's long, 2 the computer's short, 3 the computer's long; enPassant a file of the
// engine's frame or 10. A position that CheckSetUpPosition refuses ends the game at once.
void SetUpPosition(uint8_t computerWhite, uint8_t sideToMove, uint8_t castling, uint8_t enPassant);

// A position in real terms: squares a8, b8, .. h8, a7, .. h1 as FEN letters ("KQRBNPkqrbnp"),
// '.' for an empty square.
struct RealPosition {
    char Squares[64];
    uint8_t SideToMove;    // 0 White, 1 Black
    uint8_t Castling;      // bit 0 White short, 1 White long, 2 Black short, 3 Black long
    uint8_t EnPassantFile; // 0..7 for a..h, 10 none
};

struct SetUpCheck {
    const char* Refusal;   // the first failing rule's text, nullptr when the position is accepted
    uint8_t Castling;      // the rights whose king and rook stand at home
    uint8_t EnPassantFile; // 10 when no pawn of the side to move can take
};

// Touches no engine state.
SetUpCheck CheckSetUpPosition(const RealPosition& position);
// FEN of a real position, half-move clock 0 and move number 1.
std::string RealPositionFen(const RealPosition& position);
