// The search's time limit on a table of clock and root states.
#include <gtest/gtest.h>

#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "engine/timelimit.h"

namespace {

TEST(TimeLimit, RoundScaledIsExactAndTiesGoAwayFromZero) {
    struct Case {
        int64_t Value, Num, Den, Expected;
    } cases[] = {
        {7, 1, 2, 4},       {9, 1, 2, 5},       {-7, 1, 2, -4},    {6, 1, 2, 3},      {50, 103, 100, 52},
        {25, 106, 100, 27}, {75, 106, 100, 80}, {50, 75, 100, 38}, {11, 92, 100, 10}, {1000, 4, 5, 800},
        {8, 4, 5, 6},       {-8, 4, 5, -6},     {0, 3, 5, 0},      {3, 3, 5, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundScaled(c.Value, c.Num, c.Den), c.Expected)
            << c.Value << " x " << c.Num << "/" << c.Den;
}

// One call's inputs with the expected limit and PreviousRootScore afterwards. LastRootFail 1 and 2
// are a pending fail low and fail high, HumanFactor is a percentage (75 gives 0.75), and
// SingleMove leaves one root move.
struct LimitCase {
    const char* What;
    uint8_t ClockMode;
    int32_t MovesPerControl; // 0: increment play
    int64_t Target, Clock;
    int16_t MoveCountA;
    int16_t Score, Previous, Static;
    uint8_t LastRootFail, InCheck, Human, HumanFactor, SingleMove;
    int64_t Expected;
    int16_t PreviousAfter;
};

// A clock so large that the half-clock cap never acts.
constexpr int64_t Big = 1000000;

// s = 2 throughout: rule 2 fires below Previous - 15 and above Previous + 23.
const LimitCase Cases[] = {
    {"no clock: the fixed time", 0, 40, 1000, Big, 0, 0, 500, -400, 2, 1, 1, 75, 1, 500, 500},
    {"target", 1, 40, 1000, Big, 0, 0, 0, 0, 0, 0, 0, 100, 0, 1000, 0},
    {"fail low pending", 1, 40, 1000, Big, 0, 0, 0, 0, 1, 0, 0, 100, 0, 10000, 31000},
    {"fail high pending", 1, 40, 1000, Big, 0, 0, 0, 0, 2, 0, 0, 100, 0, 10000, 31000},
    {"drop of 15 is no jump", 1, 40, 1000, Big, 0, 0, 15, 0, 0, 0, 0, 100, 0, 1000, 15},
    {"drop of 16", 1, 40, 1000, Big, 0, 0, 16, 0, 0, 0, 0, 100, 0, 10000, 31000},
    {"rise of 23 is no jump", 1, 40, 1000, Big, 0, 0, -23, 0, 0, 0, 0, 100, 0, 1000, -23},
    {"rise of 24", 1, 40, 1000, Big, 0, 0, -24, 0, 0, 0, 0, 100, 0, 10000, 31000},
    {"marker: inside an iteration", 1, 40, 1000, Big, 0, 0, 31000, 0, 0, 0, 0, 100, 0, 10000, 31000},
    {"far above static: 0.5 then 0.8", 1, 40, 1000, Big, 0, 200, 200, -100, 0, 0, 0, 100, 0, 400, 200},
    {"0.5 of 9 ties up to 5, then 4", 1, 40, 9, Big, 0, 200, 200, -100, 0, 0, 0, 100, 0, 4, 200},
    {"above static by 81: 0.8", 1, 40, 1000, Big, 0, 100, 100, 19, 0, 0, 0, 100, 0, 800, 100},
    {"above static by 80: nothing", 1, 40, 1000, Big, 0, 100, 100, 20, 0, 0, 0, 100, 0, 1000, 100},
    {"not balanced: no factor", 1, 40, 1000, Big, 0, 250, 250, -100, 0, 0, 0, 100, 0, 1000, 250},
    {"in check: 0.6", 1, 40, 1000, Big, 0, 0, 0, 0, 0, 1, 0, 100, 0, 600, 0},
    {"in check below 0.7 of the target", 1, 40, 1000, Big, 0, 200, 200, -100, 0, 1, 0, 100, 0, 400, 200},
    {"human factor 75", 1, 40, 1000, Big, 0, 0, 0, 0, 0, 0, 1, 75, 0, 750, 0},
    {"human factor ties up: 50 x 0.75", 1, 40, 50, Big, 0, 0, 0, 0, 0, 0, 1, 75, 0, 38, 0},
    {"human, one move: 400 x 0.75", 1, 40, 5000, Big, 0, 0, 0, 0, 0, 0, 1, 75, 1, 300, 0},
    {"human, one move: 400 x 1.14", 1, 40, 5000, Big, 0, 0, 0, 0, 0, 0, 1, 114, 1, 456, 0},
    {"human, one move, small target", 1, 40, 300, Big, 0, 0, 0, 0, 0, 0, 1, 114, 1, 342, 0},
    {"half the clock caps", 1, 40, 600, 1000, 0, 0, 0, 0, 0, 0, 0, 100, 0, 400, 0},
    {"half the clock is no cap at 500", 1, 40, 500, 1000, 0, 0, 0, 0, 0, 0, 0, 100, 0, 500, 0},
    {"odd clock halves down", 1, 40, 600, 1001, 0, 0, 0, 0, 0, 0, 0, 100, 0, 400, 0},
    {"move before the control", 1, 40, 5000, 1000, 39, 0, 0, 0, 1, 1, 1, 75, 1, 5000, 31000},
    {"move before the second control", 1, 40, 5000, 1000, 79, 200, 200, -100, 0, 0, 0, 100, 0, 5000, 200},
    {"increment, 200", 1, 0, 1000, Big, 0, 200, 200, 200, 0, 0, 0, 100, 0, 920, 200},
    {"increment, 161", 1, 0, 1000, Big, 0, 161, 161, 161, 0, 0, 0, 100, 0, 920, 161},
    {"increment, 160", 1, 0, 1000, Big, 0, 160, 160, 160, 0, 0, 0, 100, 0, 960, 160},
    {"increment, 100", 1, 0, 1000, Big, 0, 100, 100, 100, 0, 0, 0, 100, 0, 960, 100},
    {"increment, 61", 1, 0, 1000, Big, 0, 61, 61, 61, 0, 0, 0, 100, 0, 960, 61},
    {"increment, 60", 1, 0, 1000, Big, 0, 60, 60, 60, 0, 0, 0, 100, 0, 1000, 60},
    {"increment, 0", 1, 0, 1000, Big, 0, 0, 0, 0, 0, 0, 0, 100, 0, 1000, 0},
    {"increment, -20", 1, 0, 1000, Big, 0, -20, -20, -20, 0, 0, 0, 100, 0, 1000, -20},
    {"increment, -21", 1, 0, 1000, Big, 0, -21, -21, -21, 0, 0, 0, 100, 0, 1030, -21},
    {"increment, -50", 1, 0, 1000, Big, 0, -50, -50, -50, 0, 0, 0, 100, 0, 1030, -50},
    {"increment, -70", 1, 0, 1000, Big, 0, -70, -70, -70, 0, 0, 0, 100, 0, 1030, -70},
    {"increment, -71", 1, 0, 1000, Big, 0, -71, -71, -71, 0, 0, 0, 100, 0, 1060, -71},
    {"increment, -100", 1, 0, 1000, Big, 0, -100, -100, -100, 0, 0, 0, 100, 0, 1060, -100},
    {"increment, 1.03 of 50 ties up", 1, 0, 50, Big, 0, -50, -50, -50, 0, 0, 0, 100, 0, 52, -50},
    {"increment, 1.06 of 25 ties up", 1, 0, 25, Big, 0, -100, -100, -100, 0, 0, 0, 100, 0, 27, -100},
    {"increment, pending fail", 1, 0, 1000, Big, 0, 200, 200, 200, 2, 0, 0, 100, 0, 10000, 31000},
    {"increment, no control rule", 1, 0, 1000, Big, 39, 0, 0, 0, 0, 0, 0, 100, 0, 1000, 0},
    {"increment, capped by the clock", 1, 0, 1000, 800, 0, 0, 0, 0, 0, 0, 0, 100, 0, 300, 0},
    // 11 x 0.92 = 10, x 0.8 = 8; 0.7 of 11 truncates to 7, below 8, so the check factor applies.
    {"check test truncates 0.7 of the target", 1, 0, 11, Big, 0, 200, 200, 100, 0, 1, 0, 100, 0, 5, 200},
    {"no target: at once", 1, 0, -30, 20, 0, 0, 0, 0, 0, 0, 0, 100, 0, -30, 0},
};

TEST(TimeLimit, TableOfClockAndRootStates) {
    for (const LimitCase& c : Cases) {
        ResetEngineState();
        Cfg.SpeculativeFactor = 2;
        Tm.ClockMode = c.ClockMode;
        Tm.MovesPerControl = c.MovesPerControl;
        Tm.MoveTimeTarget = c.Target;
        Tm.ClockTime = c.Clock;
        // Clock mode 0 returns this fixed time, whatever the other inputs are.
        Tm.FixedMoveTime = 500;
        // No case expects -1, so a limit left unwritten fails.
        Tm.TimeLimit = -1;
        G.MoveCountA = c.MoveCountA;
        Sr.RootScore = c.Score;
        Sr.PreviousRootScore = c.Previous;
        Sr.RootStaticScore = c.Static;
        Sr.LastRootFail = c.LastRootFail;
        G.InCheckA[1] = c.InCheck;
        Cfg.HumanBehaviour = c.Human;
        Sr.HumanTimeFactor = c.HumanFactor;
        // Last index 0 at ply 1 means a single root move; 19 means twenty.
        G.LastMoveIndex[1] = c.SingleMove ? 0 : 19;
        // A jump or pending fail gives ten times the target and leaves 31000. A score of 200
        // against a static -100 takes 0.5 then 0.8 (1000 gives 400), and 81 above static takes
        // 0.8. Check takes 0.6 only while the limit is above 0.7 of the target, so 400 < 700
        // stays. A human with one move is first held to 400: 5000 gives 400, then 300 at 0.75.
        ComputeTimeLimit();
        // Increment bands: above 160 takes 0.92, 61 to 160 takes 0.96, -20 to 60 takes 1, -70 to
        // -21 takes 1.03 and below -70 takes 1.06. Past half the clock, the expected values are
        // that half less 100: 1000 gives 400 and 800 gives 300.
        EXPECT_EQ(Tm.TimeLimit, c.Expected) << c.What;
        EXPECT_EQ(Sr.PreviousRootScore, c.PreviousAfter) << c.What;
    }
}

TEST(TimeLimit, LargerSpeculativeFactorWidensTheJumpTest) {
    ResetEngineState();
    Cfg.SpeculativeFactor = 6; // drop test at Previous - 39
    Tm.ClockMode = 1;
    Tm.MovesPerControl = 40;
    Tm.MoveTimeTarget = 1000;
    Tm.ClockTime = Big;
    G.LastMoveIndex[1] = 19;
    Sr.RootScore = 0;
    Sr.PreviousRootScore = 39;
    ComputeTimeLimit();
    EXPECT_EQ(Tm.TimeLimit, 1000);
    Sr.PreviousRootScore = 40;
    // A drop of 39 stays at the target; a drop of 40 gives ten times it.
    ComputeTimeLimit();
    EXPECT_EQ(Tm.TimeLimit, 10000);
}

} // namespace
