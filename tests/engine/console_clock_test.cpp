// The hundredths clock and the arithmetic of "time", "level", "st" and "sd".
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "console_session_util.h"
#include "engine/clock.h"
#include "engine/console/commands.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"

namespace {

// The value the fake source returns; each case sets it before StartClock and again before
// ReadClock.
TimeOfDay FakeNow;
TimeOfDay FakeClock() {
    return FakeNow;
}

struct ClockCase {
    TimeOfDay Start, Reading;
    int64_t Elapsed;
};

TEST(ConsoleClock, ElapsedTimeAcrossMinutesHoursAndMidnight) {
    const ClockCase cases[] = {
        {{23, 59, 59, 50}, {0, 0, 0, 20}, 70},     // midnight
        {{22, 0, 0, 0}, {1, 0, 0, 0}, 3 * 360000}, // midnight, whole hours
        {{12, 30, 59, 99}, {12, 31, 0, 0}, 1},     // negative partial differences
        {{10, 0, 0, 0}, {10, 0, 1, 5}, 105},       {{0, 0, 0, 0}, {23, 59, 59, 99}, 8639999}, // longest span
        {{8, 15, 0, 0}, {8, 15, 0, 0}, 0},
    };
    SetTimeOfDaySource(FakeClock);
    for (const ClockCase& c : cases) {
        FakeNow = c.Start;
        StartClock();
        // StartClock zeroes the elapsed time before any reading.
        EXPECT_EQ(Tm.ElapsedTime, 0);
        FakeNow = c.Reading;
        ReadClock();
        EXPECT_EQ(Tm.ElapsedTime, c.Elapsed)
            << c.Start.Hour << ":" << c.Start.Minute << " -> " << c.Reading.Hour;
    }
    // Passing nullptr returns to the system source, so later tests do not read the fake time.
    SetTimeOfDaySource(nullptr);
}

TEST(ConsoleClock, SystemClockFollowsLocalTimeAndNeverRunsBack) {
    ResetEngineState();
    SetTimeOfDaySource(nullptr);
    StartClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ReadClock();
    // 30 ms is 3 hundredths; the test accepts 2 in case the reading falls short, and stays under
    // 6000, one minute.
    EXPECT_GE(Tm.ElapsedTime, 2);
    EXPECT_LT(Tm.ElapsedTime, 6000);

    const TimeOfDay t = SystemTimeOfDay();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int clockSeconds = (t.Hour * 60 + t.Minute) * 60 + t.Second;
    const int localSeconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    const int diff = std::abs(clockSeconds - localSeconds);
    // The two readings may straddle a second, or midnight, so a difference within 5 s of zero or
    // of a full day is accepted.
    EXPECT_TRUE(diff <= 5 || diff >= 86400 - 5) << clockSeconds << " vs " << localSeconds;
    EXPECT_LT(t.Hundredths, 100);
}

// The commands as the handler reads them, then the time-control state.
struct TimeCase {
    std::vector<std::string> Commands;
    int16_t MoveCountA;
    int64_t FixedMoveTime, ClockTime, MoveTimeTarget;
    uint8_t ClockMode, DepthLimit;
};

TEST(ConsoleClock, TimeControlArithmetic) {
    // Marks a field the case leaves unchecked.
    const int64_t none = -999; // not looked at
    // "time" takes hundredths and leaves 400 fewer on ClockTime: 30000 gives 29600, 6000 gives
    // 5600, and "time" with no number takes 400 from the 5600 again, giving 5200. The time targets
    // split the clock by the move count: at 0 the 29600 over 40 moves give 740, at 41 over 39.
    // "st" keeps ten hundredths under the seconds given (5 gives 490), and "sd" 1, 45 and 123
    // yield depth limits 2, 39 and 0.
    const TimeCase cases[] = {
        {{"level 40 5 0"}, 0, 740, none, none, 0, 0},
        {{"level 40 5 0", "time 30000"}, 0, 740, 29600, 740, 1, 0},
        {{"level 40 5 0", "time 30000"}, 39, 740, 29600, 29590, 1, 0}, // last move before the control
        {{"level 40 5 0", "time 30000"}, 79, 740, 29600, 29590, 1, 0},
        {{"level 40 5 0", "time 30000"}, 41, 740, 29600, 29600 / 39, 1, 0},
        {{"level 0 5 3"}, 0, 490, none, none, 0, 0},
        {{"level 0 5 3", "time 30000"}, 0, 490, 29600, 808, 1, 0},
        {{"level 0 2 12", "time 30000"}, 0, 1270, 29600, 592 + 864, 1, 0},
        {{"level 0 1 0", "time 100"}, 0, 30, 20, -30, 1, 0}, // moves at once
        {{"time 300"}, 0, 0, 20, -30, 1, 0},
        {{"time 6000"}, 0, 0, 5600, 112, 1, 0},
        {{"time 12345678"}, 0, 0, 1234567 - 400, none, 1, 0}, // seven digits at most
        {{"time 6000", "time"}, 0, 0, 5200, none, 1, 0},      // no number: the old clock again
        {{"st 5"}, 0, 490, none, none, 0, 0},
        {{"st 10"}, 0, 990, none, none, 0, 0},
        {{"st 10", "st "}, 0, 990, none, none, 0, 0}, // no number keeps the time
        {{"sd 5"}, 0, 2120000000, none, none, 0, 5},
        {{"sd 1"}, 0, 2120000000, none, none, 0, 2},
        {{"sd 45"}, 0, 2120000000, none, none, 0, 39},
        {{"sd 123"}, 0, 2120000000, none, none, 0, 0},
        {{"sd 5", "st 3"}, 0, 290, none, none, 0, 0},
        {{"sd 5", "level 40 5 0"}, 0, 740, none, none, 0, 0},
    };
    CapturedOutput quiet("/dev/null");
    for (const TimeCase& c : cases) {
        ResetEngineState();
        // Set before the commands run, since the time target depends on how many moves have been
        // played.
        G.MoveCountA = c.MoveCountA;
        for (const std::string& command : c.Commands) {
            Cfg.InputLine = command;
            HandleCommand();
        }
        // A label for failure messages built from the first and last command.
        const std::string name = c.Commands.back() + " after " + c.Commands.front();
        EXPECT_EQ(Tm.FixedMoveTime, c.FixedMoveTime) << name;
        // Only fields the case gives a value for are compared.
        if (c.ClockTime != none) { EXPECT_EQ(Tm.ClockTime, c.ClockTime) << name; }
        if (c.MoveTimeTarget != none) { EXPECT_EQ(Tm.MoveTimeTarget, c.MoveTimeTarget) << name; }
        EXPECT_EQ(Tm.ClockMode, c.ClockMode) << name;
        EXPECT_EQ(Tm.DepthLimit, c.DepthLimit) << name;
    }
}

TEST(ConsoleClock, LevelReadsItsNumbersByColumns) {
    // The three fields are the figures the handler reads from the line, in column order.
    struct LevelCase {
        const char* Line;
        int32_t Moves, Base, Increment;
    };
    const LevelCase cases[] = {
        {"level 40 5 0", 40, 5, 0},
        {"level 0 2 12", 0, 2, 12},
        {"level 120 90 30", 120, 90, 30},
        {"level 1234 5 6", 123, 0, 5}, // three digits at most; the columns after them stay in place
        {"level 40", 40, 0, 0},
        {"level", 0, 0, 0},
        {"level 40 1:30 0", 40, 103, 0}, // minutes:seconds: the colon counts as 0
    };
    CapturedOutput quiet("/dev/null");
    for (const LevelCase& c : cases) {
        ResetEngineState();
        Cfg.InputLine = c.Line;
        HandleCommand();
        EXPECT_EQ(Tm.MovesPerControl, c.Moves) << c.Line;
        EXPECT_EQ(Tm.BaseMinutes, c.Base) << c.Line;
        EXPECT_EQ(Tm.IncrementSeconds, c.Increment) << c.Line;
    }
}

} // namespace
