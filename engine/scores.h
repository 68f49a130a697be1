// Score constants that differ between the builds; one profile per build.
#pragma once
#include <cstdint>

struct ScoreProfile {
    int16_t MateBand;    // scores beyond +-MateBand announce a forced mate
    int16_t WindowLimit; // widest search window
    int16_t StartScore;  // start value of a node's best score
    int16_t PawnValue, KnightValue, BishopValue, RookValue, QueenValue, KingValue;
};

constexpr ScoreProfile Scores24{29000, 30000, 31000, 86, 300, 305, 480, 960, 5000};

// The profile of this build.
extern ScoreProfile Scores; // engine/builds.h

// Time control of the "time" command: reserve and per-move target without moves per control.
struct TimeProfile {
    int16_t ClockReserve;    // hundredths kept back from the engine's clock
    int16_t TargetDivisor;   // target = clock div TargetDivisor + increment x IncrementFactor
    int16_t IncrementFactor; // hundredths counted per second of increment
};

constexpr TimeProfile Time24{400, 50, 72};

extern TimeProfile TimeRules;

// Windows, margins and limits of the search that differ between the builds.
struct SearchProfile {
    int16_t MatedBase;       // side A mated at ply p: p - MatedBase
    int16_t MateWinBase;     // side B mated at ply p: MateWinBase - p
    int16_t IllegalBaseA;    // illegal position at a side A node: IllegalBaseA - p
    int16_t IllegalBaseB;    // at a side B node: p - IllegalBaseB
    int16_t RootScoreMarker; // PreviousRootScore once the iteration has a score inside the window
    int16_t WidenFirst;      // root window widening after the first fail
    int16_t WidenSecond;     // after the second
    int16_t RecentreNarrow, RecentreMiddle, RecentreWide; // half-widths of the re-centrings
    uint8_t RecentreLimit;                                // re-centrings per iteration
    int16_t AspirationBase;                               // aspiration half-width: base + factor x s
    int16_t AspirationFactor;
    int16_t NullExtraReductionFactor; // x s: the evaluation's lead that reduces a null move once more
    uint8_t VerificationReduction;    // verification search horizon: IterationDepth - this
    int16_t MaterialCutFactor;        // material-only cut-off margin: factor x s + extra
    int16_t MaterialCutExtra;
    int16_t MaterialCutFewExtra; // with fewer than 7 pieces on the board
    int16_t RecaptureFactor;     // x s: recaptures are searched when they can reach the bound
    int16_t MateStopTime;        // hundredths before a found mate stops the search
    int16_t MateStopTimeHuman;
    uint8_t LastIterationDepth; // the move is played after this iteration
    uint8_t DeepestPly;         // nodes beyond it are not expanded
    uint8_t SingleReplyRange;   // single-reply extensions up to IterationDepth + this
};

constexpr SearchProfile Search24{30001, 30000, 30001, 30002, 31000, 75,  240, 50,  150, 800, 8,  12,
                                 6,     24,    4,     150,   4,     204, 75,  100, 200, 41,  55, 14};

// The search profile of this build.
extern SearchProfile SearchConsts;
