// Piece placement: copies of the piece models on the board and beside it, and the clock buttons.
#pragma once
#include <cstdint>

// Piece codes of the display board: 10 empty, 1 .. 6 the computer's pawn, knight, bishop, rook,
// queen, king, 11 .. 16 the user's.
constexpr uint8_t EmptyPiece = 10;
// Faces per placed model: pawn, knight, bishop, rook, queen, king.
constexpr int PieceFaceCounts[6] = {48, 54, 64, 44, 64, 64};
constexpr int ClockButtonFaces = 24;

struct PieceDisplayState {
    uint8_t DisplayBoard[64];       // by engine square
    uint8_t CapturedByUser[65];     // the computer's pieces taken by the user, codes 1 .. 6
    uint8_t CapturedByComputer[65]; // the user's pieces taken by the computer, codes 11 .. 16
    int32_t CapturedByUserCount = 0;
    int32_t CapturedByComputerCount = 0;
    // Display options.
    uint8_t PlaySide = 0; // 0 the user plays white, 1 black
    uint8_t Flip2DBoard = 0;
    double PieceScale = 1.0;     // 0.90 .. 1.50
    uint8_t WhitePieceStyle = 0; // 0 wood, 1 white
    uint8_t BlackPieceStyle = 0; // 0 dark, 1 light
    uint8_t CapturedNextToBoard = 1;
    PieceDisplayState();
};
extern PieceDisplayState Pieces;

// The engine host's turn state: 0 the computer is to move, 1 the user, 2 the game is over.
uint8_t GetTurnState();

// Faces 2000 .. 6999 anew from the display board and the captured lists, and the clock buttons.
void BuildPieceFaces();
// Appends the template faces start .. start + n at Scene.PieceFaceCursor, scaled, moved to the
// square centre (cx, cz) and lifted by base; side 0 white, 1 black.
void PlacePieceModel(int32_t start, int32_t n, uint8_t side, int32_t cx, int32_t cz, int32_t base);
// Appends three mirrored copies of each face start .. start + n at Scene.FaceCount.
void AddMirroredFaces(int32_t start, int32_t n);

// trunc((PieceScale x 1.2 - 1) x 100), the lift of the pieces on the board.
int32_t PieceBaseHeight(double scale);
