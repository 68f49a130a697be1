// The time-control table, the computer's budget from its clock, the one-second tick and the clocks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "engine/clock.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "game3d/engine_unit/time_controls.h"
#include "game3d/engine_unit/unit_state.h"

namespace {

// The time the unit reads once SetTimeOfDaySource(VirtualClock) is set; tests move it by hand to
// step the second tick.
TimeOfDay VirtualNow;
TimeOfDay VirtualClock() {
    return VirtualNow;
}

class TimeControls : public ::testing::Test {
  protected:
    // A reset unit and a freshly filled table give every test row 14 and full clocks.
    void SetUp() override {
        ResetEngineUnit();
        FillTimeControlTable();
    }
    // The injected source is dropped so later tests do not read VirtualNow.
    void TearDown() override { SetTimeOfDaySource(nullptr); }
};

struct RowCase {
    int Row;
    const char* Display;
    const char* Level;
    int16_t Seconds;
};

// Row 0 is the custom row (80 minutes at the start), rows 1 to 7 are 40 moves per control, 8 to 16
// whole-game controls, 17 analysis with 31999 seconds, and 18 and 19 stay empty. Each row's index
// entry maps to itself.
TEST_F(TimeControls, TableHoldsTheTwentyRows) {
    const RowCase rows[] = {
        {0, "4800", "level 0 80 0", 4800},
        {1, "40/7200", "level 40 120 0", 7200},
        {2, "40/5400", "level 40 90 0", 5400},
        {3, "40/3600", "level 40 60 0", 3600},
        {4, "40/2400", "level 40 40 0", 2400},
        {5, "40/1200", "level 40 20 0", 1200},
        {6, "40/600", "level 40 10 0", 600},
        {7, "40/300", "level 40 5 0", 300},
        {8, "7200", "level 0 120 0", 7200},
        {9, "5400", "level 0 90 0", 5400},
        {10, "3600", "level 0 60 0", 3600},
        {11, "2700", "level 0 45 0", 2700},
        {12, "1500", "level 0 25 0", 1500},
        {13, "900", "level 0 15 0", 900},
        {14, "600", "level 0 10 0", 600},
        {15, "300", "level 0 5 0", 300},
        {16, "180", "level 0 3 0", 180},
        {17, "analysis", "level 1 2880 0", 31999},
        {18, "", "", 0},
        {19, "", "", 0},
    };
    for (const RowCase& c : rows) {
        EXPECT_EQ(TC.TimeControlDisplay[c.Row], c.Display) << "row " << c.Row;
        EXPECT_EQ(TC.TimeControlLevel[c.Row], c.Level) << "row " << c.Row;
        EXPECT_EQ(TC.TimeControlSeconds[c.Row], c.Seconds) << "row " << c.Row;
        EXPECT_EQ(TC.TimeControlRowIndex[c.Row], c.Row);
    }
}

TEST_F(TimeControls, DefaultControlIsGameInTenMinutes) {
    EXPECT_EQ(TC.TimeControlIndex, 14);
    EXPECT_EQ(TC.CurrentTimeControlText, "600");
    EXPECT_EQ(TC.CurrentLevelCommand, "level 0 10 0");
    EXPECT_EQ(TC.ClockInit, 600);
    EXPECT_EQ(TC.ClockSeconds, 600);

    // Leaving row 14 and coming back restores every field and parses its level again, which sets
    // MovesPerControl, BaseMinutes and FixedMoveTime.
    SelectTimeControlRow(3);
    SelectTimeControlRow(14);
    EXPECT_EQ(TC.TimeControlIndex, 14);
    EXPECT_EQ(TC.CurrentTimeControlText, "600");
    EXPECT_EQ(TC.CurrentLevelCommand, "level 0 10 0");
    EXPECT_EQ(TC.ClockInit, 600);
    EXPECT_EQ(TC.ClockSeconds, 600);
    EXPECT_EQ(Tm.MovesPerControl, 0);
    EXPECT_EQ(Tm.BaseMinutes, 10);
    EXPECT_EQ(Tm.FixedMoveTime, 390);
}

struct ParseCase {
    const char* Text;
    int32_t Moves, Base, Increment;
    int64_t FixedMoveTime;
};

TEST_F(TimeControls, ParseTimeControlReadsFieldsAtColumns) {
    // The cases show each number is read to at most three digits, so 2880 gives 288 and 1234 gives
    // 123, with the next field read from where its column then falls; a blank, a non-digit or the
    // end of text counts as 0. An empty or non-level text leaves all three fields 0 and
    // FixedMoveTime -10.
    const ParseCase cases[] = {
        {"level 0 10 0", 0, 10, 0, 390},
        {"level 40 5 0", 40, 5, 0, 740},
        {"level 40 120 0", 40, 120, 0, 17990},
        {"level 0 5 3", 0, 5, 3, 490},
        {"level 1 2880 0", 1, 288, 0, 1727990}, // the fourth digit is read as the increment's column
        {"level 0 546 0", 0, 546, 0, 21830},
        {"level 40 5", 40, 5, 0, 740},      // past the end: blank
        {"level 1234 5 0", 123, 0, 5, -10}, // B's column falls on the blank after "4"
        {"level a 1b 0", 0, 10, 0, 390},    // non-digits count as 0
        {"level 0 0 7", 0, 0, 7, 690},
        {"", 0, 0, 0, -10},
        {"analysis", 0, 0, 0, -10},
    };
    // Three fields get odd values first: DepthLimit must come back 0, while ClockMode and
    // MoveTimeTarget, which belong to a running move, must come through unchanged.
    for (const ParseCase& c : cases) {
        Tm.DepthLimit = 7;
        Tm.ClockMode = 1;
        Tm.MoveTimeTarget = 1234;
        ParseTimeControl(c.Text);
        EXPECT_EQ(Tm.MovesPerControl, c.Moves) << c.Text;
        EXPECT_EQ(Tm.BaseMinutes, c.Base) << c.Text;
        EXPECT_EQ(Tm.IncrementSeconds, c.Increment) << c.Text;
        EXPECT_EQ(Tm.FixedMoveTime, c.FixedMoveTime) << c.Text;
        EXPECT_EQ(Tm.DepthLimit, 0) << c.Text;
        EXPECT_EQ(Tm.ClockMode, 1) << c.Text; // the budget of a running move is left alone
        EXPECT_EQ(Tm.MoveTimeTarget, 1234) << c.Text;
    }
}

struct BudgetCase {
    const char* Level;
    int16_t MoveCountA;
    int32_t Seconds;
    int64_t ClockTime, MoveTimeTarget;
};

TEST_F(TimeControls, ComputeMoveTimeFromSecondsLeft) {
    // ClockTime in hundredths is seconds times 100 less 400, never below 20: 600 gives 59600, 4, 0
    // and -100 give 20, and INT32_MAX gives 214748364300 without overflow. On the last move before
    // a control, which is every move at the analysis level, the target is ClockTime less 10 (29600
    // to 29590).
    const BudgetCase cases[] = {
        {"level 0 10 0", 0, 600, 59600, 1192},
        {"level 40 5 0", 39, 300, 29600, 29590}, // last move before the control
        {"level 40 5 0", 79, 300, 29600, 29590},
        {"level 40 5 0", 0, 300, 29600, 740},
        {"level 40 120 0", 10, 3000, 299600, 9986},
        {"level 1 2880 0", 0, 31999, 3199500, 3199490},
        {"level 1 2880 0", 57, 31999, 3199500, 3199490},
        {"level 0 5 3", 0, 300, 29600, 808}, // increment at 72 hundredths a second
        {"level 0 10 0", 0, 4, 20, -30},     // floor of 20, then capped at ClockTime - 50
        {"level 0 10 0", 0, 0, 20, -30},
        {"level 0 10 0", 0, -100, 20, -30}, // the computer's clock may run below zero
        {"level 40 5 0", 5, 3, 20, 0},
        {"level 0 10 0", 0, INT32_MAX, 214748364300, 4294967286},
    };
    for (const BudgetCase& c : cases) {
        ParseTimeControl(c.Level);
        G.MoveCountA = c.MoveCountA;
        // Cleared so the check below proves ComputeMoveTime sets it to 1.
        Tm.ClockMode = 0;
        ComputeMoveTime(c.Seconds);
        EXPECT_EQ(Tm.ClockMode, 1) << c.Level << " " << c.Seconds;
        EXPECT_EQ(Tm.ClockTime, c.ClockTime) << c.Level << " " << c.Seconds;
        EXPECT_EQ(Tm.MoveTimeTarget, c.MoveTimeTarget) << c.Level << " " << c.Seconds;
    }
}

struct LastMoveCase {
    const char* Level;
    int16_t MoveCountA;
    uint8_t Last;
};

TEST_F(TimeControls, LastMoveBeforeControl) {
    // With 40 moves per control the last move falls on counts 39, 79 and so on, where the next
    // count is a multiple of 40; a control of 1 move makes every move the last, and 0 moves or no
    // level makes none.
    const LastMoveCase cases[] = {
        {"level 40 5 0", 39, 1},  {"level 40 5 0", 79, 1},    {"level 40 5 0", 38, 0},
        {"level 40 5 0", 40, 0},  {"level 40 5 0", 0, 0},     {"level 0 10 0", 39, 0},
        {"level 1 2880 0", 0, 1}, {"level 1 2880 0", 123, 1}, {"", 0, 0},
    };
    for (const LastMoveCase& c : cases) {
        ParseTimeControl(c.Level);
        G.MoveCountA = c.MoveCountA;
        EXPECT_EQ(IsLastMoveBeforeControl(), c.Last) << c.Level << " after " << c.MoveCountA;
    }
}

TEST_F(TimeControls, ClockRefillsAfterTheLastMoveOfAControl) {
    // Row 7: 40 moves in 300 seconds.
    SelectTimeControlRow(7);
    ASSERT_EQ(TC.ClockSeconds, 300);

    // Move 39: the last before the control.
    G.MoveCountA = 39;
    // The flag is set in TC by hand, as play would before the computer's move.
    TC.LastMoveBeforeControl = IsLastMoveBeforeControl();
    EXPECT_EQ(TC.LastMoveBeforeControl, 1);
    ComputeMoveTime(TC.ClockSeconds);
    EXPECT_EQ(Tm.MoveTimeTarget, 29590);
    // Twelve charged seconds take the clock from 300 to 288 and add 12 to the computer's total.
    for (int i = 0; i < 12; ++i) ChargeSecondToComputer();
    EXPECT_EQ(TC.ClockSeconds, 288);
    EXPECT_EQ(TC.CompElapsed, 12);
    // On the last move of a control the clock goes back to the row's 300 seconds, while
    // CompElapsed keeps the whole game's count.
    RefillClockAfterComputerMove();
    EXPECT_EQ(TC.ClockSeconds, 300);
    EXPECT_EQ(TC.CompElapsed, 12); // the game's total stays

    // Move 40 opens the next control: what is left is kept.
    G.MoveCountA = 40;
    TC.LastMoveBeforeControl = IsLastMoveBeforeControl();
    EXPECT_EQ(TC.LastMoveBeforeControl, 0);
    // Move 40 is not the last of its control, so after five more seconds the refill keeps the 295
    // left.
    for (int i = 0; i < 5; ++i) ChargeSecondToComputer();
    RefillClockAfterComputerMove();
    EXPECT_EQ(TC.ClockSeconds, 295);
}

TEST_F(TimeControls, AnalysisRowRefillsAfterEveryMove) {
    // The analysis row parses with MovesPerControl 1, so every move is the last of its control.
    SelectTimeControlRow(AnalysisRow);
    EXPECT_EQ(TC.CurrentTimeControlText, "analysis");
    EXPECT_EQ(Tm.MovesPerControl, 1);
    EXPECT_EQ(Tm.BaseMinutes, 288);
    EXPECT_EQ(Tm.IncrementSeconds, 0);
    EXPECT_EQ(TC.ClockSeconds, 31999);
    for (int16_t move = 0; move < 3; ++move) {
        G.MoveCountA = move;
        TC.LastMoveBeforeControl = IsLastMoveBeforeControl();
        EXPECT_EQ(TC.LastMoveBeforeControl, 1);
        ComputeMoveTime(TC.ClockSeconds);
        // The analysis seconds in hundredths, less 400, less 10 as for any last move.
        EXPECT_EQ(Tm.MoveTimeTarget, 31999LL * 100 - 400 - 10);
        for (int i = 0; i < 30; ++i) ChargeSecondToComputer();
        RefillClockAfterComputerMove();
        EXPECT_EQ(TC.ClockSeconds, 31999);
    }
}

TEST_F(TimeControls, ChoosingARowKeepsElapsedAndNewGameResetsThem) {
    // Each charge adds to that side's elapsed total, but only the computer's lowers ClockSeconds,
    // from 600 to 599.
    ChargeSecondToUser();
    ChargeSecondToUser();
    ChargeSecondToComputer();
    EXPECT_EQ(TC.UserElapsed, 2);
    EXPECT_EQ(TC.CompElapsed, 1);
    EXPECT_EQ(TC.ClockSeconds, 599);

    // A new row refills ClockSeconds from its own seconds but keeps both elapsed totals.
    SelectTimeControlRow(1);
    EXPECT_EQ(TC.TimeControlIndex, 1);
    EXPECT_EQ(TC.CurrentTimeControlText, "40/7200");
    EXPECT_EQ(TC.CurrentLevelCommand, "level 40 120 0");
    EXPECT_EQ(TC.ClockInit, 7200);
    EXPECT_EQ(TC.ClockSeconds, 7200);
    EXPECT_EQ(TC.UserElapsed, 2);
    EXPECT_EQ(TC.CompElapsed, 1);
    EXPECT_EQ(Tm.MovesPerControl, 40);
    EXPECT_EQ(Tm.FixedMoveTime, 17990);

    ChargeSecondToComputer();
    // ResetClocks zeroes both totals and refills from ClockInit, undoing the computer's last
    // charge.
    ResetClocks();
    EXPECT_EQ(TC.UserElapsed, 0);
    EXPECT_EQ(TC.CompElapsed, 0);
    EXPECT_EQ(TC.ClockSeconds, 7200);
}

TEST_F(TimeControls, RowsOutsideTheOfferedOnesAreIgnored) {
    // Negative rows, the empty rows 18 and 19 and anything past the table leave the chosen row,
    // clock and parsed level as they were.
    SelectTimeControlRow(5);
    for (int r : {-1, 18, 19, 20, 1000}) {
        SelectTimeControlRow(r);
        EXPECT_EQ(TC.TimeControlIndex, 5) << r;
        EXPECT_EQ(TC.ClockInit, 1200) << r;
        EXPECT_EQ(TC.CurrentLevelCommand, "level 40 20 0") << r;
        EXPECT_EQ(Tm.BaseMinutes, 20) << r;
    }
}

TEST_F(TimeControls, CustomRowFollowsItsMinutes) {
    // Each step rewrites row 0's display, level and seconds together: 82 minutes give 4920
    // seconds.
    ChangeCustomMinutes(2);
    EXPECT_EQ(TC.CustomMinutes, 82);
    EXPECT_EQ(TC.TimeControlDisplay[0], "4920");
    EXPECT_EQ(TC.TimeControlLevel[0], "level 0 82 0");
    EXPECT_EQ(TC.TimeControlSeconds[0], 4920);
    EXPECT_EQ(TC.TimeControlIndex, 14); // editing the row does not choose it

    SelectTimeControlRow(0);
    EXPECT_EQ(TC.TimeControlIndex, 0);
    EXPECT_EQ(TC.CurrentTimeControlText, "4920");
    EXPECT_EQ(TC.ClockSeconds, 4920);
    EXPECT_EQ(Tm.MovesPerControl, 0);
    EXPECT_EQ(Tm.BaseMinutes, 82);
    EXPECT_EQ(Tm.IncrementSeconds, 0);
}

TEST_F(TimeControls, CustomMinutesStayWithinBounds) {
    // 4 less 2 reaches the lower bound of 2, and a further step stays there; the row then holds
    // 120 seconds.
    TC.CustomMinutes = 4;
    ChangeCustomMinutes(-2);
    EXPECT_EQ(TC.CustomMinutes, 2);
    ChangeCustomMinutes(-2);
    EXPECT_EQ(TC.CustomMinutes, 2);
    EXPECT_EQ(TC.TimeControlDisplay[0], "120");
    EXPECT_EQ(TC.TimeControlSeconds[0], 120);

    // 400 steps of 2 run past any bound; the minutes stop at MaxCustomMinutes, 546, whose 32760
    // seconds the row then holds.
    for (int i = 0; i < 400; ++i) ChangeCustomMinutes(2);
    EXPECT_EQ(TC.CustomMinutes, MaxCustomMinutes);
    EXPECT_EQ(TC.TimeControlDisplay[0], "32760");
    EXPECT_EQ(TC.TimeControlLevel[0], "level 0 546 0");
    EXPECT_EQ(TC.TimeControlSeconds[0], 32760);
    ChangeCustomMinutes(30000); // no overflow on the way
    EXPECT_EQ(TC.CustomMinutes, MaxCustomMinutes);
    ChangeCustomMinutes(-30000);
    EXPECT_EQ(TC.CustomMinutes, MinCustomMinutes);
    // A step of INT_MAX must clamp the same way, without wrapping.
    ChangeCustomMinutes(INT_MAX);
    EXPECT_EQ(TC.CustomMinutes, MaxCustomMinutes);

    SelectTimeControlRow(0);
    EXPECT_EQ(TC.ClockSeconds, 32760);
    EXPECT_EQ(Tm.BaseMinutes, 546); // the level text is read in full
}

// Time of day as hundredths since midnight, the unit SecondReference is compared in.
int32_t Hundredths(TimeOfDay t) {
    return t.Hour * 360000 + t.Minute * 6000 + t.Second * 100 + t.Hundredths;
}

TEST_F(TimeControls, SecondTickFollowsTheTimeOfDay) {
    SetTimeOfDaySource(VirtualClock);
    VirtualNow = {10, 0, 0, 0};
    // The first poll ticks at once and takes the current time as reference.
    EXPECT_EQ(PollSecondTick(), 1); // the first poll after start
    EXPECT_EQ(TC.SecondReference, Hundredths({10, 0, 0, 0}));
    EXPECT_EQ(PollSecondTick(), 0);

    VirtualNow = {10, 0, 0, 99};
    EXPECT_EQ(PollSecondTick(), 0);

    // 150 hundredths: the other 50 count toward the next second.
    VirtualNow = {10, 0, 1, 50};
    EXPECT_EQ(PollSecondTick(), 1);
    // The reference moves by exactly one second, so the remaining 50 hundredths carry into the
    // next.
    EXPECT_EQ(TC.SecondReference, Hundredths({10, 0, 1, 0}));
    VirtualNow = {10, 0, 1, 99};
    EXPECT_EQ(PollSecondTick(), 0);
    VirtualNow = {10, 0, 2, 0};
    EXPECT_EQ(PollSecondTick(), 1);
    EXPECT_EQ(TC.SecondReference, Hundredths({10, 0, 2, 0}));

    // A pause of five seconds: one tick, counting restarts from now.
    VirtualNow = {10, 0, 7, 30};
    EXPECT_EQ(PollSecondTick(), 1);
    // The reference becomes the moment of the poll, so the next tick comes one second after 7.30.
    EXPECT_EQ(TC.SecondReference, Hundredths({10, 0, 7, 30}));
    EXPECT_EQ(PollSecondTick(), 0);
    VirtualNow = {10, 0, 8, 29};
    EXPECT_EQ(PollSecondTick(), 0);
    VirtualNow = {10, 0, 8, 30};
    EXPECT_EQ(PollSecondTick(), 1);
}

TEST_F(TimeControls, SecondTickAcrossMidnight) {
    SetTimeOfDaySource(VirtualClock);
    VirtualNow = {23, 59, 59, 90};
    EXPECT_EQ(PollSecondTick(), 1);
    // Passing midnight ticks and restarts the reference from the new time, 50 hundredths, from
    // which the next second counts.
    VirtualNow = {0, 0, 0, 50};
    EXPECT_EQ(PollSecondTick(), 1);
    EXPECT_EQ(TC.SecondReference, 50);
    EXPECT_EQ(PollSecondTick(), 0);
    VirtualNow = {0, 0, 1, 50};
    EXPECT_EQ(PollSecondTick(), 1);
}

} // namespace
