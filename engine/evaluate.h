// Static evaluation of the search board: the frame, material and the piece terms.
#pragma once
#include <cstdint>

#include "engine/state.h"

// Score of SearchBoard, positive when side A stands better; never 0 (a total of 0 gives -1).
// The caller sets Sr.EvalBoundLower .. Sr.EvalBoundUpper first (-31000 / +31000 for a full one).
int16_t EvaluatePosition();

// Contempt plus the material of SearchBoard.
int16_t ComputeMaterialBalance();

// The reduced evaluation of strength level 3: material (given) and the knight, bishop and rook
// tables with the bishop pair.
int16_t EvalShortPath(int16_t evalMaterial);

// Everything the board scan gathers for the later terms; local to one evaluation.
constexpr int EvalListSize = 64; // a side can never have more pieces than squares

struct EvalScan {
    int32_t Material;   // EvalMaterial
    int32_t Positional; // EvalPositional, multiplied by SpeculativeFactor at the end
    int32_t Factor;     // SpeculativeFactor

    int32_t PointsA, PointsB; // knight and bishop 3, rook 5, queen 9
    int32_t CountA, CountB;   // units other than the king, pawns included
    int32_t Occupied;         // kings included

    // Pawns by file; rows in increasing order (the scan's order).
    uint8_t PawnCountA[8], PawnCountB[8];
    uint8_t PawnRowsA[8][8], PawnRowsB[8][8];
    uint32_t PawnCheckSum, PawnIndexSum; // key of the pawn-structure cache
    int16_t PawnScore;

    // Mailbox squares in scan order (the knight and rook lists only through ScanSearchBoard and in debug
    // builds; EvaluatePosition lists the bishops, and the pawns above, only for the endgame corrections).
    uint8_t KnightCountA, KnightCountB, BishopCountA, BishopCountB, RookCountA, RookCountB;
    uint8_t KnightsA[EvalListSize], KnightsB[EvalListSize];
    uint8_t BishopsA[EvalListSize], BishopsB[EvalListSize];
    uint8_t RooksA[EvalListSize], RooksB[EvalListSize];
    uint8_t QueenA, QueenB; // the last one met
    uint8_t HasQueenA, HasQueenB;
    uint8_t KingA, KingB;

    int32_t Mobility; // pawn mobility from the scan, then bishops and rook files
    int32_t Noise;    // sum of the noise table over the pieces, side B negated (0 unless moves vary)
};

// Row and file (engine frame) of a playing mailbox square, by table: (square - 21) div 10 and
// (square - 21) mod 10 of every mailbox square.
struct MailboxGeometry {
    int8_t Row[BoardSize];
    int8_t File[BoardSize];
};
constexpr MailboxGeometry MakeMailboxGeometry() {
    MailboxGeometry g{};
    for (int s = 0; s < BoardSize; ++s) {
        g.Row[s] = int8_t((s - 21) / 10);
        g.File[s] = int8_t((s - 21) % 10);
    }
    return g;
}
inline constexpr MailboxGeometry Geometry = MakeMailboxGeometry();

constexpr int RowOf(int square) {
    return Geometry.Row[square];
}
constexpr int FileOf(int square) {
    return Geometry.File[square];
}
constexpr int MailboxOf(int row, int file) {
    return 21 + 10 * row + file;
}

// Steps of EvaluatePosition on the search board. The scan resets and fills everything but
// Material, Factor and Occupied, which the caller sets; it brings EB (evaluate_board.h) up to date,
// and EvaluateDevelopment reads the pieces through EB as the scan left it.
void ScanSearchBoard(EvalScan& e);
void EvaluateMobility(EvalScan& e);
// The first two rooks of each side: open files, the enemy king's files, the pair on one row.
void EvaluateRooks(EvalScan& e);
// Only while both sides keep more than 8 points of pieces.
void EvaluateDevelopment(EvalScan& e);
// Running score against the pieces left to the side behind.
void EvaluateTrade(EvalScan& e);

// The running score: the value the evaluation would return now (before the rule for 0).
inline int32_t RunningScore(const EvalScan& e) {
    return e.Material + e.Positional * e.Factor;
}
