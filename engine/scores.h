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
inline constexpr const ScoreProfile& Scores = Scores24;
