/*
 * Computes Tm.TimeLimit, the move's time limit, from the clock mode, the per-move target and the
 * root scores kept in Sr. In fixed-time mode it copies FixedMoveTime. Otherwise the score, and
 * with moves per control the position within the control, scales MoveTimeTarget into a base. That
 * base then goes through CommonSteps and is capped at half the clock. CommonSteps also overwrites
 * Sr.PreviousRootScore with a marker whenever it picks the fall or rise limit.
 */
#include "engine/timelimit18.h"

#include "engine/evaluate18.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "engine/timelimit.h"

namespace {

constexpr int16_t FallMarker = 12000;  // the score fell: the long limit holds for the iteration
constexpr int16_t RiseMarker = -12000; // the score rose

// The steps of both kinds of clock, in their order; each later step overrides an earlier one.
int64_t CommonSteps(int64_t limit) {
    const int64_t target = Tm.MoveTimeTarget;
    const int s = Cfg.SpeculativeFactor;
    const int score = Sr.RootScore;
    // Worked thresholds with s = 10: a score more than 50 below the previous one gives 5×target,
    // more than 94 below gives 12×, and more than 96 above gives 4×.
    if (Sr.LastRootFail == 2) limit = 4 * target;
    if (score < Sr.PreviousRootScore - (4 * s + 10)) limit = 5 * target;
    if (Sr.LastRootFail == 1 || score < Sr.PreviousRootScore - (6 * s + 34)) {
        limit = 12 * target;
        Sr.PreviousRootScore = FallMarker;
    }
    if (score > Sr.PreviousRootScore + 4 * s + 56) {
        limit = 4 * target;
        Sr.PreviousRootScore = RiseMarker;
    }
    const int material = ComputeMaterialBalance18();
    const bool balanced = -250 < score && score < 250;
    // Both reductions can apply. With score − material above 250 and limit 1000, halving gives 500
    // and the next line's 4/5 gives 400.
    if (score - 250 > material && balanced) limit = RoundScaled(limit, 1, 2);
    if (score - 90 > material && balanced) limit = RoundScaled(limit, 4, 5);
    if (Cfg.HumanBehaviour == 1) {
        if (G.LastMoveIndex[1] == 0 && limit > 400) limit = 400;
        // HumanTimeFactor works as a percentage, so 80 turns 400 into 320.
        limit = RoundScaled(limit, Sr.HumanTimeFactor, 100);
    }
    return limit;
}

int64_t CapAtHalfClock(int64_t limit) {
    // The comparison is strict. With ClockTime 3000, a limit of 2000 becomes 1400, while a limit
    // of exactly 1500 stays.
    return Tm.ClockTime / 2 < limit ? Tm.ClockTime / 2 - 100 : limit;
}

} // namespace

void ComputeTimeLimit18() {
    if (Tm.ClockMode == 0) {
        Tm.TimeLimit = Tm.FixedMoveTime;
        return;
    }
    const int64_t target = Tm.MoveTimeTarget;
    const int score = Sr.RootScore;
    int64_t limit = target;
    if (Tm.MovesPerControl > 0) {
        const int moves = Tm.MovesPerControl;
        // k is the move's place in the current control, from 0 to moves − 1.
        const int k = G.MoveCountA % moves;
        // Early in the control, more time while the score is modest.
        if (k < moves - 7 && score < 220) limit = RoundScaled(target, 12, 10);
        // Example with moves 40, k 10, score 100 and target 1000: the next lines give 1500, then
        // 1275.
        if (k < moves - 9 && score < 120) limit = RoundScaled(target, 15, 10);
        if (k < moves - 11 && score < -120) limit = 2 * target;
        limit = RoundScaled(limit, 85, 100);
        limit = CapAtHalfClock(CommonSteps(limit));
        // The last move of a control ignores every step above, the half-clock cap included.
        if (k == moves - 1) limit = target;
        Tm.TimeLimit = limit;
        return;
    }
    // Without a move count, a better score gets less time. With target 1000, a score of 100 gives
    // 960 and −100 gives 1060.
    if (score > 160)
        limit = RoundScaled(target, 90, 100);
    else if (score > 60)
        limit = RoundScaled(target, 96, 100);
    else if (score < -70)
        limit = RoundScaled(target, 106, 100);
    else if (score < -20)
        limit = RoundScaled(target, 103, 100);
    Tm.TimeLimit = CapAtHalfClock(CommonSteps(limit));
}
