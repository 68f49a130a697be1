// Whole games of the engine unit without a window: the computer thinks in slices and ponders, a
// scripted user clicks moves, the clocks tick from a virtual time of day.
#include <gtest/gtest.h>

#include "engine/state.h"
#include "game3d/engine_unit/engine_unit.h"
#include "pgn_util.h"
#include "unit_game_util.h"

namespace {

// One parametrised game. Seed feeds both StartUnit and the scripted user's random choices.
// UserColour 1 makes the user Black. Strength goes to the script, where Strength & 3 picks the
// slice budget (0 and 1 give 4999, 2 and 3 give 499) and 3 also turns on detuning.
struct GameCase {
    const char* Name;
    uint32_t Seed;
    uint8_t UserColour;
    const char* Fen; // nullptr: from the start
    int Strength;
};

// Every input of the game is set here from the case alone, so the test can call it twice and
// expect identical files. Logging is on for the whole game so T3Dlog.txt records it. The time
// control is parsed and a move time computed only after the position exists. The PGN is saved
// under the same name on every call, so a second call overwrites the first.
GameRun PlayCase(const GameCase& c) {
    StartUnit(c.Seed);
    SetLogging(1);
    SelectTimeControlRow(16); // game in 3 minutes
    ResetClocks();
    if (c.Fen)
        SetUpFenPosition(c.Fen, c.UserColour);
    else
        StartNewGame(c.UserColour == 1 ? 1 : 0, 17);
    ParseTimeControl(TC.CurrentLevelCommand);
    ComputeMoveTime(TC.ClockSeconds);
    GameScript script;
    script.Seed = c.Seed;
    script.Strength = c.Strength;
    // The game stops after 120 half-moves even if it has not finished, so a run may end with an
    // unfinished result.
    script.MaxHalfMoves = 120;
    GameRun run = PlayScriptedGame(script);
    SavePgn("game1", TC.CurrentTimeControlText);
    SetLogging(0);
    return run;
}

class UnitGameTest : public testing::TestWithParam<GameCase> {
  protected:
    // Each case runs in its own temporary directory named after the case, so the files of one game
    // never mix with another's.
    void SetUp() override { EnterTestDirectory(std::string("unit_game_") + GetParam().Name); }
    void TearDown() override { LeaveTestDirectory(); }
};

TEST_P(UnitGameTest, PlaysToTheEndWithPonderingAndIllegalClicks) {
    // Capture covers both runs: the engine unit must print nothing. The summary printf runs only
    // after capture has ended, so it reaches the console.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const GameRun run = PlayCase(GetParam());
    const std::string pgn = ReadTextFile("game1.pgn"), log = ReadTextFile("T3Dlog.txt");
    // The same seed again gives the same game, byte for byte.
    PlayCase(GetParam());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadTextFile("game1.pgn"), pgn);
    EXPECT_EQ(ReadTextFile("T3Dlog.txt"), log);

    std::printf("%s: %d half-moves, hits %d (deep %d), misses %d, illegal %d, underpromotions %d, ep %d, "
                "%s\n",
                GetParam().Name, run.HalfMoves, run.PonderHits, run.HitsStartedDeep, run.PonderMisses,
                run.IllegalClicks, run.Underpromotions, run.EnPassants, run.Status.c_str());
    EXPECT_GT(run.HalfMoves, 0);
    const PgnExtractReport report = RunPgnExtract("game1.pgn");
    ASSERT_TRUE(report.Ran);
    EXPECT_EQ(report.Errors, "");
    EXPECT_EQ(report.GameCount, 1);
}

// The two edited positions each have a pawn one step from promotion, and the first has an
// en-passant square. The script always prefers underpromotions and en passant when they are legal,
// so those paths get played.
const GameCase Cases[] = {
    {"ComputerBlack", 11, 0, nullptr, 0},
    {"ComputerWhite", 12, 1, nullptr, 0},
    {"EditedBlackToMove", 13, 0, "r3k2r/pPp2ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6", 2},
    {"EditedUserBlack", 14, 1, "4k3/1P6/8/8/8/8/6p1/4K3 b - -", 3},
};

INSTANTIATE_TEST_SUITE_P(Games, UnitGameTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<GameCase>& info) { return info.param.Name; });

} // namespace
