// Pacing of the think and ponder slices by the strength, the one-second tick and who pays for it,
// the refilled clock at a time control, the dials of a new game, and menu time kept out of the
// computer's move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/frame_loop.h"
#include "game3d/game_state.h"
#include "game3d/main_program.h"
#include "graphics/clockface.h"
#include "graphics/pieces.h"
#include "graphics/textures.h"
#include "tests/game3d/game_util.h"

namespace {

using namespace gamerun;

// A stand-in for ThinkStep and PonderStep: it counts its calls, notes the settings each call found,
// and plays at call PlayAt (0: never).
struct SliceRecord {
    int16_t Budget;
    uint8_t StrengthLevel, NullMove, LastBeforeControl;
};
std::vector<SliceRecord> Slices;
size_t PlayAt = 0;
uint8_t StandInSlice() {
    Slices.push_back({Cfg.SliceBudget, Cfg.StrengthLevel, Cfg.NullMoveAllowed, TC.LastMoveBeforeControl});
    return PlayAt != 0 && Slices.size() == PlayAt ? 1 : 0;
}

// Settings a slice must not inherit from the previous frame.
void ScrambleSettings() {
    Cfg.SliceBudget = 1234;
    Cfg.StrengthLevel = 7;
    Cfg.NullMoveAllowed = 9;
    TC.LastMoveBeforeControl = 5;
}

void ExpectSettings(const SliceRecord& r, int strength) {
    const int16_t budget = strength <= 1 ? 4999 : 499;
    EXPECT_EQ(r.Budget, budget) << "strength " << strength;
    EXPECT_EQ(r.StrengthLevel, strength == 3 ? 3 : 0) << "strength " << strength;
    EXPECT_EQ(r.NullMove, strength == 3 ? 0 : 1) << "strength " << strength;
}

using PacingTest = ProgramTest;

TEST_F(PacingTest, MasterRunsItsBurstUntilAMove) {
    LaunchProgram();
    Game.Strength = 0;
    const struct {
        uint8_t PerFrame;
        size_t PlayAt, Expected;
        uint8_t Moved;
    } cases[] = {{2, 0, 2, 0},  {6, 0, 6, 0}, {12, 0, 12, 0}, {6, 3, 3, 1},
                 {12, 3, 3, 1}, {2, 2, 2, 1}, {6, 1, 1, 1}};
    for (const auto& c : cases) {
        Game.SearchSlicesPerFrame = c.PerFrame;
        for (uint8_t charge : {ChargeComputer, ChargeUser}) {
            Slices.clear();
            PlayAt = c.PlayAt;
            ScrambleSettings();
            // The same shape for the ponder slices, which never play.
            EXPECT_EQ(PaceSlices(StandInSlice, charge), c.Moved)
                << int(c.PerFrame) << " play at " << c.PlayAt;
            EXPECT_EQ(Slices.size(), c.Expected) << int(c.PerFrame) << " play at " << c.PlayAt;
            for (const SliceRecord& r : Slices) ExpectSettings(r, 0);
        }
    }
}

TEST_F(PacingTest, LastMoveBeforeControlIsTakenBeforeEachSlice) {
    LaunchProgram();
    ParseTimeControl("level 40 5 0");
    for (int16_t moves : {39, 38, 79}) {
        G.MoveCountA = moves;
        Slices.clear();
        PlayAt = 0;
        ScrambleSettings();
        PaceSlices(StandInSlice, ChargeComputer);
        ASSERT_EQ(Slices.size(), 2u);
        for (const SliceRecord& r : Slices) EXPECT_EQ(r.LastBeforeControl, moves % 40 == 39 ? 1 : 0) << moves;
    }
}

// At the per-second strengths one slice runs per second of the time of day, whatever the frame rate;
// each second seen is charged to the side the pacing runs for.
TEST_F(PacingTest, OneSlicePerSecondBelowMaster) {
    LaunchProgram();
    bool first = true;
    for (int strength : {1, 2, 3})
        for (int framesPerSecond : {5, 100})
            for (uint8_t charge : {ChargeComputer, ChargeUser}) {
                SCOPED_TRACE("strength " + std::to_string(strength) + ", " + std::to_string(framesPerSecond) +
                             " frames a second, charged to " + (charge == ChargeUser ? "user" : "computer"));
                Game.Strength = uint8_t(strength);
                Game.SliceDoneThisSecond = 0;
                TC.UserElapsed = TC.CompElapsed = 0;
                TC.ClockSeconds = 600;
                Slices.clear();
                PlayAt = 0;
                const int64_t ticksBefore = TicksSeen();
                std::vector<int> slicesPerSecond; // slices between two ticks, from the first tick on
                for (int frame = 0; frame < 12 * framesPerSecond; frame++) {
                    ScrambleSettings();
                    const size_t slices = Slices.size();
                    const int64_t ticks = TicksSeen();
                    PaceSlices(StandInSlice, charge);
                    AdvanceTime(100 / framesPerSecond);
                    const int64_t tick = TicksSeen() - ticks;
                    // The first poll after the start counts a second at once.
                    if (first) { EXPECT_EQ(tick, 1); }
                    first = false;
                    ASSERT_LE(Slices.size() - slices, 1u);
                    if (!slicesPerSecond.empty()) slicesPerSecond.back() += int(Slices.size() - slices);
                    if (tick == 1) slicesPerSecond.push_back(0);
                }
                for (const SliceRecord& r : Slices) ExpectSettings(r, strength);
                ASSERT_GE(slicesPerSecond.size(), 12u);
                slicesPerSecond.pop_back(); // the second still running
                for (size_t i = 0; i < slicesPerSecond.size(); i++)
                    EXPECT_EQ(slicesPerSecond[i], 1) << "second " << i;
                const int64_t ticks = TicksSeen() - ticksBefore;
                EXPECT_EQ(charge == ChargeUser ? TC.UserElapsed : TC.CompElapsed, ticks);
                EXPECT_EQ(charge == ChargeUser ? TC.CompElapsed : TC.UserElapsed, 0);
                EXPECT_EQ(TC.ClockSeconds, charge == ChargeUser ? 600 : 600 - ticks);
            }
}

// Through turns, pondering, the chooser and the menu every second is charged once: to the user, to
// the computer, or to nobody when the game is over; menu frames see none.
TEST_F(PacingTest, EverySecondIsChargedOnce) {
    LaunchProgram({.HundredthsPerFrame = 20});
    SelectTimeControlRow(16);
    Game.PonderInUserTime = 1;
    Game.Strength = 2;
    for (uint8_t s = 0; s < 64; s++) SetSquare(s, EmptyPiece);
    SetSquare(EngineSquareOf("b7"), 11);
    SetSquare(EngineSquareOf("e1"), 16);
    SetSquare(EngineSquareOf("h8"), 6);
    SetSquare(EngineSquareOf("a5"), 1);
    SetUpPosition(0, 0, 0, 10);
    RefreshDisplayBoard();
    ComputeMoveTime(TC.ClockSeconds);
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    const int64_t start = TicksSeen();
    const int32_t startUser = TC.UserElapsed, startComp = TC.CompElapsed;
    auto charged = [&] { return TC.UserElapsed - startUser + TC.CompElapsed - startComp; };
    auto expectAllCharged = [&](const char* when) { EXPECT_EQ(charged(), TicksSeen() - start) << when; };

    RunPasses(30);
    expectAllCharged("pondering");
    ASSERT_TRUE(ClickMove(SceneSquareOf("b7"), SceneSquareOf("b8"), 2));
    ASSERT_EQ(GetSquare(EngineSquareOf("b8")), 14) << "rook";
    expectAllCharged("chooser");
    ASSERT_TRUE(RunPassesUntil([] { return GetTurnState() == 1; }, 400, "the computer's answer"));
    expectAllCharged("computer's move");
    RunPasses(20);

    // The menu in the middle of the user's turn.
    ScheduleEscape();
    RunPasses(1);
    ASSERT_EQ(Game.ScreenMode, MenuMode);
    const int64_t inMenu = TicksSeen();
    RunPasses(40);
    EXPECT_EQ(TicksSeen(), inMenu) << "menu frames";
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    EXPECT_EQ(TicksSeen(), inMenu + 1) << "the first game frame after the menu";
    expectAllCharged("menu");

    ASSERT_TRUE(ClickMove(SceneSquareOf("e1"), SceneSquareOf("e2")));
    ASSERT_TRUE(RunPassesUntil([] { return GetTurnState() == 1; }, 400, "the computer's answer"));
    expectAllCharged("second move");
    EXPECT_GT(TC.UserElapsed - startUser, 10);
    EXPECT_GT(TC.CompElapsed - startComp, 1);

    // A game that is over: seconds go on, charged to nobody.
    for (uint8_t s = 0; s < 64; s++) SetSquare(s, EmptyPiece);
    SetUpPosition(0, 0, 0, 10); // no kings: refused, the game ends at once
    ASSERT_EQ(GetTurnState(), 2);
    const int64_t over = TicksSeen();
    const int32_t user = TC.UserElapsed, comp = TC.CompElapsed;
    RunPasses(30);
    EXPECT_GE(TicksSeen() - over, 5);
    EXPECT_EQ(TC.UserElapsed, user);
    EXPECT_EQ(TC.CompElapsed, comp);
}

using ClockTest = ProgramTest;

// After the last move before a control the computer's clock starts the next control full.
TEST_F(ClockTest, LastMoveBeforeControlRefillsTheClock) {
    for (int16_t moves : {39, 38}) {
        SCOPED_TRACE(moves);
        LaunchProgram({.Book = false, .HundredthsPerFrame = 50});
        Pieces.PlaySide = 1;
        SelectTimeControlRow(7); // 40 moves in 5 minutes
        ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
        ASSERT_EQ(GetTurnState(), 0);
        G.MoveCountA = moves;
        TC.ClockSeconds = 6;
        ComputeMoveTime(TC.ClockSeconds);
        ASSERT_TRUE(RunPassesUntil([] { return GetTurnState() == 1; }, 200, "the computer's move"));
        EXPECT_EQ(TC.ClockInit, 300);
        if (moves == 39)
            EXPECT_EQ(TC.ClockSeconds, 300);
        else
            EXPECT_LT(TC.ClockSeconds, 6);
        // The user's seconds do not touch it.
        const int32_t clock = TC.ClockSeconds;
        RunPasses(10);
        EXPECT_EQ(TC.ClockSeconds, clock);
        CloseProgram();
    }
}

TEST_F(ClockTest, NewGameShowsFreshDials) {
    LaunchProgram({.HundredthsPerFrame = 50});
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    RunPasses(10);
    ASSERT_TRUE(ClickMove(SceneSquareOf("e2"), SceneSquareOf("e4")));
    ASSERT_TRUE(RunPassesUntil([] { return GetTurnState() == 1; }, 200, "the computer's answer"));
    RunPasses(4);
    ASSERT_GT(TC.UserElapsed, 3);
    auto dials = [] {
        std::vector<uint16_t> d(Textures.TextureTable[1], Textures.TextureTable[1] + TextureTexels);
        d.insert(d.end(), Textures.TextureTable[2], Textures.TextureTable[2] + TextureTexels);
        return d;
    };
    const std::vector<uint16_t> used = dials();

    ScheduleEscape();
    RunPasses(1);
    ASSERT_EQ(Game.ScreenMode, MenuMode);
    // The press on "start new game": the second of these menu frames starts the game.
    SchedulePress(MenuButtonX, MenuButtonY(StartNewGameButton));
    RunPasses(2);
    ASSERT_EQ(GetHalfMoveCount(), 0);
    ASSERT_EQ(TC.UserElapsed, 0);
    const std::vector<uint16_t> shown = dials();
    DrawClockFaces(0, 0, Pieces.PlaySide);
    EXPECT_EQ(shown, dials());
    EXPECT_NE(used, dials());
}

// The computer's move reaches the same depth, in the same number of game frames, whether or not a
// minute of menu frames interrupts it.
TEST_F(ClockTest, MenuTimeDoesNotCountForTheComputersMove) {
    struct Result {
        int32_t Depth;
        uint8_t From, To;
        int GameFrames;
    };
    auto play = [](bool visitMenu) {
        Result r{};
        LaunchProgram({.Book = false, .HundredthsPerFrame = 10});
        Pieces.PlaySide = 1;
        SelectTimeControlRow(16);
        SchedulePress(MenuButtonX, MenuButtonY(StartNewGameButton));
        RunPasses(2);
        EXPECT_EQ(GetTurnState(), 0);
        EXPECT_EQ(Game.ScreenMode, GameMode);
        // A minute left: a move of about a second.
        TC.ClockSeconds = 60;
        ComputeMoveTime(TC.ClockSeconds);
        while (GetTurnState() == 0 && r.GameFrames < 2000) {
            if (visitMenu && r.GameFrames == 5) { ScheduleEscape(); }
            RunPasses(1);
            r.GameFrames++;
            if (Game.ScreenMode == MenuMode) {
                SetHundredthsPerFrame(100);
                RunPasses(58);
                SchedulePress(MenuButtonX, MenuButtonY(ResumeGameButton));
                RunPasses(2);
                EXPECT_EQ(Game.ScreenMode, GameMode);
                SetHundredthsPerFrame(10);
            }
        }
        r.Depth = GetCompletedDepth();
        r.From = G.PlayedFrom[0];
        r.To = G.PlayedTo[0];
        EXPECT_EQ(GetHalfMoveCount(), 1);
        CloseProgram();
        return r;
    };
    const Result straight = play(false), interrupted = play(true);
    EXPECT_GT(straight.GameFrames, 8);
    EXPECT_GT(straight.Depth, 3);
    EXPECT_EQ(interrupted.Depth, straight.Depth);
    EXPECT_EQ(interrupted.GameFrames, straight.GameFrames);
    EXPECT_EQ(interrupted.From, straight.From);
    EXPECT_EQ(interrupted.To, straight.To);
}

} // namespace
