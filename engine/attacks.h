// Attack counts, king tests and the possible-move tests of the search board.
#pragma once
#include <cstdint>

#include "engine/state.h"
#include "engine/tables.h"

uint8_t CountAttacksBySideB(uint8_t square);
uint8_t CountAttacksBySideA(uint8_t square);
// CountAttacksBySideB(square) != 0 (and the twin), stopping at the first attacker found.
bool IsAttackedBySideB(uint8_t square);
bool IsAttackedBySideA(uint8_t square);
// Single terms of the attack counts on `square`: the neighbour or knight square `from` if it held
// `piece`, and (below) the ray along `dir`, one of the eight steps.
inline uint8_t StepAttackBySideB(uint8_t square, uint8_t from, uint8_t piece);
inline uint8_t StepAttackBySideA(uint8_t square, uint8_t from, uint8_t piece);
uint8_t IsSideAKingAttacked();
uint8_t IsSideBKingAttacked();
uint8_t IsPseudoLegalMoveSideA(uint8_t from, uint8_t to);
uint8_t IsPseudoLegalMoveSideB(uint8_t from, uint8_t to);

// Lines between playing squares, inline for the make-and-test loops.
struct LineTable {
    // The step from one square toward the other, 0 off every line; rows of 128 make the index a
    // shift and let one test bound both squares.
    int8_t Dir[128][128];
};

constexpr bool IsPlayingSquare(int s) {
    return s >= 21 && s <= 98 && s % 10 != 0 && s % 10 != 9;
}

constexpr LineTable MakeLineTable() {
    LineTable t{};
    const int dirs[8] = {1, -1, 10, -10, 9, -9, 11, -11};
    for (int from = 21; from <= 98; ++from) {
        if (!IsPlayingSquare(from)) continue;
        for (int d : dirs)
            for (int s = from + d; IsPlayingSquare(s); s += d) t.Dir[from][s] = int8_t(d);
    }
    return t;
}

inline constexpr LineTable Lines = MakeLineTable();

// Step of the line from one playing square to another, 0 when they share no line.
inline int LineDirection(uint8_t from, uint8_t to) {
    return (from | to) < 128 ? Lines.Dir[from][to] : 0;
}

inline uint8_t FirstPieceAlong(uint8_t square, int dir) {
    const uint8_t* b = G.SearchBoard;
    int s = square + dir;
    while (b[s] == EmptySquare) s += dir;
    return b[s];
}

// The rook steps +-1 and +-10, as against the bishop steps +-9 and +-11.
constexpr bool IsStraightStep(int dir) {
    return dir == 1 || dir == -1 || dir == 10 || dir == -10;
}

inline uint8_t RayAttackBySideB(uint8_t square, int dir) {
    const uint8_t first = FirstPieceAlong(square, dir);
    return IsStraightStep(dir) ? PT.QueenOrRookB[first] : PT.QueenOrBishopB[first];
}

inline uint8_t RayAttackBySideA(uint8_t square, int dir) {
    const uint8_t first = FirstPieceAlong(square, dir);
    return IsStraightStep(dir) ? PT.QueenOrRookA[first] : PT.QueenOrBishopA[first];
}

inline uint8_t StepAttackBySideB(uint8_t square, uint8_t from, uint8_t piece) {
    switch (from - square) {
    case 1:
    case -10:
    case -11:
    case -9:
    case 10:
    case -1: return PT.IsPieceKind[KindKingB][piece];
    case 11:
    case 9: return PT.KingOrPawnB[piece];
    case -21:
    case -19:
    case -8:
    case 12:
    case 21:
    case 19:
    case 8:
    case -12: return PT.IsPieceKind[KindKnightB][piece];
    default: return 0;
    }
}

inline uint8_t StepAttackBySideA(uint8_t square, uint8_t from, uint8_t piece) {
    switch (from - square) {
    case 1:
    case -10:
    case 10:
    case -1:
    case 11:
    case 9: return PT.IsPieceKind[KindKingA][piece];
    case -11:
    case -9: return PT.KingOrPawnA[piece];
    case -21:
    case -19:
    case -8:
    case 12:
    case 21:
    case 19:
    case 8:
    case -12: return PT.IsPieceKind[KindKnightA][piece];
    default: return 0;
    }
}
