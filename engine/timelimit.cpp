#include "engine/timelimit.h"

#include "engine/builds.h"
#include "engine/search_margins.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"

int64_t RoundScaled(int64_t value, int64_t num, int64_t den) {
    const int64_t product = value * num;
    int64_t quotient = product / den; // truncated toward zero
    const int64_t remainder = product % den;
    const int64_t twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    if (twice >= den) quotient += product < 0 ? -1 : 1;
    return quotient;
}

namespace {

// The adjustments shared by both kinds of clock (steps 2 to 7), applied to L.
int64_t AdjustLimit(int64_t limit) {
    const int64_t target = Tm.MoveTimeTarget;
    const int s = Cfg.SpeculativeFactor;
    const int score = Sr.RootScore;
    const int previous = Sr.PreviousRootScore;

    // An unresolved root fail or a jump of the score: take up to ten times the target.
    if (Sr.LastRootFail == 1 || Sr.LastRootFail == 2 || score < previous - (6 * s + 3) ||
        score > previous + 6 * s + 11) {
        limit = 10 * target;
        Sr.PreviousRootScore = Margins.TimeScoreMarker;
    }
    // Clearly better than the static score in a balanced position: the move is found.
    const bool balanced = -250 < score && score < 250;
    if (score - 250 > Sr.RootStaticScore && balanced) limit = RoundScaled(limit, 1, 2);
    if (score - 80 > Sr.RootStaticScore && balanced) limit = RoundScaled(limit, 4, 5);
    if (G.InCheckA[1] != 0 && target * 7 / 10 < limit) limit = RoundScaled(limit, 3, 5);
    if (Cfg.HumanBehaviour == 1) {
        if (G.LastMoveIndex[1] == 0 && limit > 400) limit = 400;
        limit = RoundScaled(limit, Sr.HumanTimeFactor, 100);
    }
    if (Tm.ClockTime / 2 < limit) limit = Tm.ClockTime / 2 - 100;
    return limit;
}

} // namespace

void ComputeTimeLimit() {
    if (Rules.TimeLimit != nullptr) return Rules.TimeLimit(); // an earlier build's own limit
    if (Tm.ClockMode == 0) {
        Tm.TimeLimit = Tm.FixedMoveTime;
        return;
    }
    const int64_t target = Tm.MoveTimeTarget;
    if (Tm.MovesPerControl > 0) {
        int64_t limit = AdjustLimit(target);
        if (G.MoveCountA % Tm.MovesPerControl == Tm.MovesPerControl - 1) limit = target;
        Tm.TimeLimit = limit;
        return;
    }
    // Increment play: a little less time when ahead, a little more when behind.
    const int score = Sr.RootScore;
    int64_t limit = target;
    if (score > 160)
        limit = RoundScaled(target, 92, 100);
    else if (score > 60)
        limit = RoundScaled(target, 96, 100);
    else if (score < -70)
        limit = RoundScaled(target, 106, 100);
    else if (score < -20)
        limit = RoundScaled(target, 103, 100);
    Tm.TimeLimit = AdjustLimit(limit);
}
