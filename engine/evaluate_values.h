// Margins, bonuses and thresholds of the static evaluation that differ between the builds;
// one profile per build, beside the score profile (piece values and piece-square tables live in
// the piece tables).
#pragma once
#include <cstdint>

struct EvalProfile {
    // First lazy exit: margin = LazyMarginFactor x SpeculativeFactor, plus LazyMarginFewExtra
    // when fewer than FewOccupied squares are occupied.
    int16_t LazyMarginFactor;
    int16_t LazyMarginFewExtra;
    uint8_t FewOccupied;
    // Second lazy exit: SecondLazyFactor x SpeculativeFactor (only with FewOccupied or more).
    int16_t SecondLazyFactor;

    int16_t BishopPair;      // the second bishop of a side
    int16_t TradeLimit;      // the trade term applies while |S| <= TradeLimit
    int16_t SquareRuleValue; // a pawn that the lone king cannot catch

    // Endgame corrections, run while fewer than EndgameUnits units (kings aside) are left.
    uint8_t EndgameUnits;
    int16_t MatingDriveThreshold;
    int16_t DrawishValue;         // divided by SpeculativeFactor
    int16_t DrawishThreshold;     // |S| beyond this for the single-unit and wrong-bishop corrections
    int16_t OppositeBishopsValue; // divided by SpeculativeFactor
    int16_t OppositeBishopsBand;  // below it, a third of the score is taken instead
};

constexpr EvalProfile EvalValues24{150, 200, 7, 75, 12, 31000, 40, 11, 150, 280, 290, 40, 60};

// The profile of this build.
extern EvalProfile EvalValues; // engine/builds.h
