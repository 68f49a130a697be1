// Attack counts, king tests and the possible-move tests of the search board.
#pragma once
#include <cassert>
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

// Step of the line from one playing square to another, 0 when they share no line. Squares of the
// board stay below 121, inside the table.
inline int LineDirection(uint8_t from, uint8_t to) {
    assert(from < 128 && to < 128);
    return Lines.Dir[from][to];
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

// By step + 11 and piece code: a slider of the step's kind (queen or rook on the straight steps,
// queen or bishop on the diagonal ones), as the QueenOr tables give it.
struct RaySliderTable {
    uint8_t Of[23][256];
};

constexpr RaySliderTable MakeRaySliderTable(uint8_t pawn) {
    RaySliderTable t{};
    const int bishop = pawn + 2, rook = pawn + 3, queen = pawn + 4;
    for (int d : {1, -1, 10, -10}) t.Of[d + 11][rook] = t.Of[d + 11][queen] = 1;
    for (int d : {9, -9, 11, -11}) t.Of[d + 11][bishop] = t.Of[d + 11][queen] = 1;
    return t;
}

inline constexpr RaySliderTable RaySlidersA = MakeRaySliderTable(PawnA),
                                RaySlidersB = MakeRaySliderTable(PawnB);

inline uint8_t RayAttackBySideB(uint8_t square, int dir) {
    const uint8_t first = FirstPieceAlong(square, dir);
    assert(RaySlidersB.Of[dir + 11][first] ==
           (IsStraightStep(dir) ? PT.QueenOrRookB[first] : PT.QueenOrBishopB[first]));
    return RaySlidersB.Of[dir + 11][first];
}

inline uint8_t RayAttackBySideA(uint8_t square, int dir) {
    const uint8_t first = FirstPieceAlong(square, dir);
    assert(RaySlidersA.Of[dir + 11][first] ==
           (IsStraightStep(dir) ? PT.QueenOrRookA[first] : PT.QueenOrBishopA[first]));
    return RaySlidersA.Of[dir + 11][first];
}

// The step terms by table: the kind of step from - square (by difference + 21: none, king step,
// king or pawn step, knight jump) and the term of that kind by piece code, as the switch of the
// full count gives them.
struct StepTermTable {
    uint8_t KindOfStep[43];
    uint8_t Term[4][256];
};

constexpr StepTermTable MakeStepTermTable(bool sideA) {
    StepTermTable t{};
    const int pawnSources[2] = {sideA ? -11 : 11, sideA ? -9 : 9};
    const int steps[8] = {1, -1, 10, -10, 9, -9, 11, -11};
    const int jumps[8] = {21, 19, 12, 8, -21, -19, -12, -8};
    for (int d : steps) t.KindOfStep[d + 21] = 1;
    for (int d : pawnSources) t.KindOfStep[d + 21] = 2;
    for (int d : jumps) t.KindOfStep[d + 21] = 3;
    const uint8_t pawn = sideA ? PawnA : PawnB, knight = sideA ? KnightA : KnightB,
                  king = sideA ? KingA : KingB;
    t.Term[1][king] = t.Term[2][king] = t.Term[2][pawn] = t.Term[3][knight] = 1;
    return t;
}

inline constexpr StepTermTable StepTermsA = MakeStepTermTable(true), StepTermsB = MakeStepTermTable(false);

inline uint8_t StepAttackByTable(const StepTermTable& t, uint8_t square, uint8_t from, uint8_t piece) {
    const unsigned index = unsigned(from - square + 21);
    return index <= 42 ? t.Term[t.KindOfStep[index]][piece] : 0;
}

#ifndef NDEBUG
inline uint8_t StepAttackBySwitchB(uint8_t square, uint8_t from, uint8_t piece) {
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

inline uint8_t StepAttackBySwitchA(uint8_t square, uint8_t from, uint8_t piece) {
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
#endif

inline uint8_t StepAttackBySideB(uint8_t square, uint8_t from, uint8_t piece) {
    const uint8_t term = StepAttackByTable(StepTermsB, square, from, piece);
    assert(term == StepAttackBySwitchB(square, from, piece));
    return term;
}

inline uint8_t StepAttackBySideA(uint8_t square, uint8_t from, uint8_t piece) {
    const uint8_t term = StepAttackByTable(StepTermsA, square, from, piece);
    assert(term == StepAttackBySwitchA(square, from, piece));
    return term;
}
