// A time control after "setboard": the engine counts the moves to the control by the position's
// move number, as the interface does when it refills the clock, in every build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_session_util.h"
#include "engine/builds.h"
#include "engine/clock.h"
#include "engine/state.h"
#include "engine/timecontrol.h"

namespace {

// What the engine's clock saw during one of its moves.
struct EngineMoveClock {
    int16_t HalfMoveCount;
    int64_t ClockTime, MoveTimeTarget, TimeLimit; // the limit at the last reading: the decision
};

std::vector<EngineMoveClock> Seen;
int64_t FakeHundredths;

// Each reading is ten seconds on, beyond every limit of these games: the engine plays after its
// first slice. Readings between "time" and the engine's move belong to that move.
TimeOfDay SteppingClock() {
    FakeHundredths = (FakeHundredths + 1000) % (24LL * 360000);
    if (Tm.ClockMode == 1) {
        if (Seen.empty() || Seen.back().HalfMoveCount != G.HalfMoveCount)
            Seen.push_back({G.HalfMoveCount, Tm.ClockTime, Tm.MoveTimeTarget, 0});
        Seen.back().TimeLimit = Tm.TimeLimit;
    }
    const int64_t t = FakeHundredths;
    return {uint16_t(t / 360000), uint16_t(t / 6000 % 60), uint16_t(t / 100 % 60), uint16_t(t % 100)};
}

// Both sides' kings behind a locked pawn wall: no captures, no checks, and the opponent's king can
// step back and forth whatever the engine plays.
const std::string Wall = "7k/8/8/1p1p1p1p/pPpPpPpP/P1P1P1P1/8/7K";
constexpr int EngineMoves = 42;

// The game as an interface drives it: "time" and "otim" before each engine move, the opponent's
// moves in between.
Lines Game(const std::string& fenTail, bool engineWhite) {
    Lines s = {"xboard", "level 40 0:10 0", "setboard " + Wall + " " + fenTail};
    const bool engineFirst = (fenTail[0] == 'w') == engineWhite;
    const char* const shuffle[2] = {engineWhite ? "h8h7" : "h1h2", engineWhite ? "h7h8" : "h2h1"};
    int opponentMoves = 0;
    for (int k = 0; k < EngineMoves; ++k) {
        if (k > 0 || !engineFirst) {
            s.push_back("force");
            s.push_back(shuffle[opponentMoves++ % 2]);
        }
        s.push_back("time 1000");
        s.push_back("otim 1000");
        s.push_back("go");
    }
    s.push_back("quit");
    return s;
}

struct SetUpCase {
    const char* FenTail; // after the placement
    bool EngineWhite;
    std::vector<int> LastBeforeControl; // the engine's moves (1 = its first) that get the whole clock
};

TEST(ConsoleSetUpClock, MovesToTheControlCountFromThePositionsMoveNumber) {
    // "level 40": the controls fall after moves 40, 80, 120 of the position's numbering.
    const SetUpCase cases[] = {
        {"w - - 0 1", true, {40}},        {"w - - 0 1", false, {40}},
        {"b - - 0 1", true, {39}}, // White's first move here is move 2
        {"b - - 0 1", false, {40}},       {"w - - 0 20", true, {21}},
        {"w - - 0 20", false, {21}},      {"b - - 0 20", true, {20}},
        {"b - - 0 20", false, {21}},      {"w - - 0 79", true, {2, 42}},
        {"w - - 0 79", false, {2, 42}},   {"b - - 0 79", true, {1, 41}},
        {"b - - 0 79", false, {2, 42}},   {"w - -", true, {40}},      // no counters at all: move 1
        {"b - - 0", true, {39}},          {"b - - 0 x", true, {39}},  // not a number: move 1
        {"b - - 0 2x", true, {39}},       {"w - - 0 0", false, {40}}, // move 0 is taken as 1
        {"b - - 0 65000", true, {1, 41}},                             // kept to move 9999
    };
    const BuildProfile* const builds[] = {&Build24, &Build21, &Build20, &Build18};
    for (const BuildProfile* build : builds) {
        BuildScope scope(*build);
        for (const SetUpCase& c : cases) {
            SCOPED_TRACE(std::string(build->Front.ProgramName) + ", " + c.FenTail +
                         (c.EngineWhite ? ", engine White" : ", engine Black"));
            SessionDir dir;
            dir.Write("TConfig.txt", "ht 4\n");
            dir.Write("tarvenox.txt", "ht 4\n");
            Seen.clear();
            FakeHundredths = 0;
            RunSession(dir, Game(c.FenTail, c.EngineWhite), SteppingClock);
            ASSERT_EQ(Seen.size(), size_t(EngineMoves));
            std::vector<int> whole;
            for (int k = 1; k <= EngineMoves; ++k) {
                const EngineMoveClock& m = Seen[k - 1];
                if (m.MoveTimeTarget != m.ClockTime - 10) continue;
                whole.push_back(k);
                EXPECT_EQ(m.TimeLimit, m.MoveTimeTarget) << "move " << k;
            }
            EXPECT_EQ(whole, c.LastBeforeControl);
        }
    }
}

} // namespace
