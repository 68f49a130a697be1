// The frame loop with the real engine, headless: the menu's buttons and the ways back to it, clicked
// moves with their selection, the promotion chooser within a pass, and the move-list panel.
#include <gtest/gtest.h>

#include <string>

#include "engine/state.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/frame_loop.h"
#include "game3d/game_state.h"
#include "game3d/main_program.h"
#include "graphics/pieces.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "platform/platform.h"
#include "tests/game3d/game_util.h"

namespace {

using namespace gamerun;

std::string Mouse(int32_t x, int32_t y) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y);
}

std::string MoveText(int16_t i) {
    std::string text;
    GetMoveText(text, i);
    return text;
}

// What a refused press must leave alone.
struct GameSnapshot {
    int16_t HalfMoves;
    uint8_t Turn;
    uint8_t Board[64], Display[64];
    bool operator==(const GameSnapshot&) const = default;
};
GameSnapshot TakeSnapshot() {
    GameSnapshot s{GetHalfMoveCount(), GetTurnState(), {}, {}};
    for (uint8_t i = 0; i < 64; i++) {
        s.Board[i] = GetSquare(i);
        s.Display[i] = Pieces.DisplayBoard[i];
    }
    return s;
}

// A screen point that picks no square.
bool OffBoardPoint(int32_t& x, int32_t& y) {
    x = Screen.ScreenWidth - 5;
    y = Screen.ScreenHeight - 5;
    Schedule(0, Mouse(x, y));
    RunPasses(1);
    return Screen.PickedSquare == 70;
}

// The user's pawn on b7, a pawn of the computer's on a5 (so that a knight does not end the game),
// both kings, the user (White) to move.
void SetUpPromotionPosition() {
    for (uint8_t s = 0; s < 64; s++) SetSquare(s, EmptyPiece);
    SetSquare(EngineSquareOf("b7"), 11);
    SetSquare(EngineSquareOf("a5"), 1);
    SetSquare(EngineSquareOf("e1"), 16);
    SetSquare(EngineSquareOf("h8"), 6);
    SetUpPosition(0, 0, 0, 10);
    RefreshDisplayBoard();
    BuildPieceFaces();
}

using MenuLoopTest = ProgramTest;

TEST_F(MenuLoopTest, MenuButtonsAndTheWaysBack) {
    for (uint8_t vid : {0, 1}) {
        SCOPED_TRACE(vid == 1 ? "1024 x 768" : "800 x 600");
        LaunchProgram({.VidFlag = vid});
        ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
        ASSERT_EQ(Game.ScreenMode, GameMode);
        ASSERT_TRUE(ClickMove(SceneSquareOf("e2"), SceneSquareOf("e4")));
        ASSERT_TRUE(
            RunPassesUntil([] { return GetHalfMoveCount() == 2 && GetTurnState() == 1; }, 300, "reply"));

        // Escape, then "resume current game": the game goes on.
        ScheduleEscape();
        RunPasses(1);
        EXPECT_EQ(Game.ScreenMode, MenuMode);
        ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
        EXPECT_EQ(Game.ScreenMode, GameMode);
        EXPECT_EQ(GetHalfMoveCount(), 2);

        // The "esc=menu" box takes screen pixels at both sizes.
        for (const auto& p : {std::pair{40, 3}, std::pair{20, 8}}) {
            SchedulePress(p.first, p.second);
            RunPasses(3);
            EXPECT_EQ(Game.ScreenMode, GameMode) << p.first << "," << p.second;
        }
        SchedulePress(31, 5);
        RunPasses(2);
        EXPECT_EQ(Game.ScreenMode, MenuMode);
        RunPasses(1);

        // "start new game" starts it and plays it.
        ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
        EXPECT_EQ(Game.ScreenMode, GameMode);
        EXPECT_EQ(Game.NewGameRequested, 0);
        EXPECT_EQ(GetHalfMoveCount(), 0);
        EXPECT_EQ(MoveText(0), "");
        ASSERT_TRUE(ClickMove(SceneSquareOf("d2"), SceneSquareOf("d4")));
        EXPECT_EQ(MoveText(0), "d4");
        CloseProgram();
    }
}

TEST_F(MenuLoopTest, MenuFramesDrawOverTheGameAndChargeNothing) {
    LaunchProgram({.HundredthsPerFrame = 100});
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    RunPasses(3);
    ScheduleEscape();
    RunPasses(1);
    const Frame game = LastPresented();
    const int64_t ticks = TicksSeen();
    const int32_t user = TC.UserElapsed, comp = TC.CompElapsed;
    RunPasses(20); // 20 seconds
    EXPECT_EQ(CountDifferencesOutside(game, LastPresented(), 198, 98, 603, 503), 0);
    EXPECT_EQ(TicksSeen(), ticks);
    EXPECT_EQ(TC.UserElapsed, user);
    EXPECT_EQ(TC.CompElapsed, comp);
    // ClickMenu's third pass is the first game frame: one second for the twenty.
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    ASSERT_EQ(Game.ScreenMode, GameMode);
    EXPECT_EQ(TC.UserElapsed, user + 1);
    EXPECT_EQ(TC.CompElapsed, comp);
}

TEST_F(MenuLoopTest, HeldPressActsOnce) {
    LaunchProgram();
    int32_t ex, ey;
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    ASSERT_TRUE(SquarePoint(SceneSquareOf("e2"), ex, ey));

    // A press on the box held into the menu and slid onto "quit the game" quits nothing.
    Schedule(0, Mouse(10, 3));
    Schedule(1, "buttondown 1");
    RunPasses(2);
    ASSERT_EQ(Game.ScreenMode, MenuMode);
    Schedule(0, Mouse(MenuButtonX, MenuButtonY(QuitButton)));
    RunPasses(5);
    EXPECT_EQ(Game.ScreenMode, MenuMode);
    EXPECT_FALSE(LoopEnded());

    // Released and pressed on "resume" and held there while the mouse goes to e2: no selection.
    Schedule(0, "buttonup 1");
    RunPasses(1);
    Schedule(0, Mouse(MenuButtonX, MenuButtonY(ResumeGameButton)));
    Schedule(1, "buttondown 1");
    Schedule(2, Mouse(ex, ey));
    RunPasses(8);
    EXPECT_EQ(Game.ScreenMode, GameMode);
    EXPECT_EQ(Screen.PickedSquare, SceneSquareOf("e2"));
    EXPECT_EQ(Game.FromSelected, 0);
    Schedule(0, "buttonup 1");
    Schedule(1, "buttondown 1");
    RunPasses(2);
    EXPECT_EQ(Game.FromSelected, 1);
    EXPECT_EQ(Game.FromSquare, SceneSquareOf("e2"));
}

// A new game from the menu drops a search or a ponder search under way: the new game starts from
// the start position and both sides play in it.
TEST_F(MenuLoopTest, NewGameInTheMiddleOfASearch) {
    for (bool pondering : {false, true}) {
        SCOPED_TRACE(pondering ? "pondering" : "thinking");
        LaunchProgram({.Book = false, .HundredthsPerFrame = 20});
        const GameSnapshot start = TakeSnapshot(); // the start position, the user White
        SelectTimeControlRow(8);
        Game.PonderInUserTime = pondering ? 1 : 0;
        if (!pondering) Pieces.PlaySide = 1;
        ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
        if (pondering) {
            SelectTimeControlRow(16);
            ASSERT_TRUE(ClickMove(SceneSquareOf("e2"), SceneSquareOf("e4")));
            ASSERT_TRUE(RunPassesUntil([] { return GetTurnState() == 1; }, 300, "the computer's answer"));
            RunPasses(5);
            ASSERT_EQ(U.PonderActive, 1);
        } else {
            RunPasses(5);
            ASSERT_EQ(GetTurnState(), 0);
        }
        ScheduleEscape();
        RunPasses(1);
        ASSERT_EQ(Game.ScreenMode, MenuMode);
        Pieces.PlaySide = 0;
        SelectTimeControlRow(16);
        // No pondering in the new game: the game board then stays the real position.
        Game.PonderInUserTime = 0;
        ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
        EXPECT_EQ(GetHalfMoveCount(), 0);
        EXPECT_EQ(GetTurnState(), 1);
        EXPECT_EQ(U.PonderActive, 0);
        EXPECT_TRUE(TakeSnapshot() == start);
        ASSERT_TRUE(ClickMove(SceneSquareOf("d2"), SceneSquareOf("d4")));
        ASSERT_TRUE(
            RunPassesUntil([] { return GetHalfMoveCount() == 2 && GetTurnState() == 1; }, 300, "answer"));
        EXPECT_EQ(MoveText(0), "d4");
        for (uint8_t s = 0; s < 64; s++) EXPECT_EQ(Pieces.DisplayBoard[s], GetSquare(s)) << int(s);
        CloseProgram();
    }
}

using ClickedMoveTest = ProgramTest;

TEST_F(ClickedMoveTest, SelectPlayAndTheComputerAnswers) {
    LaunchProgram();
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    int32_t x, y;
    const uint8_t e2 = SceneSquareOf("e2"), e4 = SceneSquareOf("e4");
    ASSERT_TRUE(SquarePoint(e2, x, y));
    Schedule(0, Mouse(x, y));
    RunPasses(1);
    EXPECT_EQ(Screen.PickedSquare, e2);
    EXPECT_EQ(Game.FromSelected, 0);
    Schedule(0, "buttondown 1");
    RunPasses(1);
    EXPECT_EQ(Game.FromSelected, 1);
    EXPECT_EQ(Game.FromSquare, e2);
    // SceneSquare 8j + i lies in slot 8i + j.
    const int slot = 8 * (e2 % 8) + e2 / 8;
    EXPECT_EQ(Scene.Faces.FaceColour[slot], uint16_t(GetPaletteColour(194) - 2048));
    Schedule(0, "buttonup 1");
    RunPasses(1);

    ASSERT_TRUE(SquarePoint(e4, x, y));
    Schedule(0, Mouse(x, y));
    Schedule(1, "buttondown 1");
    Schedule(2, "buttonup 1");
    RunPasses(2);
    EXPECT_EQ(GetHalfMoveCount(), 1);
    EXPECT_EQ(Game.FromSelected, 0);
    ASSERT_TRUE(RunPassesUntil([] { return GetTurnState() == 1; }, 200, "the computer's answer"));
    EXPECT_EQ(GetHalfMoveCount(), 2);
    for (uint8_t s = 0; s < 64; s++) EXPECT_EQ(Pieces.DisplayBoard[s], GetSquare(s)) << int(s);
    EXPECT_EQ(MoveText(0), "e4");
    EXPECT_NE(MoveText(1), "");
    EXPECT_EQ(MoveText(2), "");
}

TEST_F(ClickedMoveTest, RefusedPressesChangeOnlyTheSelection) {
    LaunchProgram();
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    const uint8_t e2 = SceneSquareOf("e2");
    int32_t ox, oy;
    ASSERT_TRUE(OffBoardPoint(ox, oy));
    const GameSnapshot start = TakeSnapshot();

    // Off the board: nothing selected.
    SchedulePress(ox, oy);
    RunPasses(3);
    EXPECT_EQ(Game.FromSelected, 0);
    // Selected, then a press off the board cancels.
    ASSERT_TRUE(ClickSquare(e2));
    EXPECT_EQ(Game.FromSelected, 1);
    SchedulePress(ox, oy);
    RunPasses(3);
    EXPECT_EQ(Game.FromSelected, 0);
    // Targets the pawn cannot reach, or the user's own piece.
    for (const char* target : {"e5", "d3", "e7", "d1"}) {
        ASSERT_TRUE(ClickMove(e2, SceneSquareOf(target)));
        EXPECT_EQ(Game.FromSelected, 0) << target;
    }
    EXPECT_TRUE(TakeSnapshot() == start);
    ASSERT_TRUE(ClickMove(e2, SceneSquareOf("e3")));
    EXPECT_EQ(GetHalfMoveCount(), 1);
}

TEST_F(ClickedMoveTest, PressOnTheComputersTurnSelectsNothing) {
    LaunchProgram({.Book = false});
    Pieces.PlaySide = 1;
    Game.Strength = 2;       // one small slice a second
    SelectTimeControlRow(8); // a long think
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
    ASSERT_EQ(GetTurnState(), 0);
    const GameSnapshot start = TakeSnapshot();
    for (const char* square : {"e2", "d7", "e4"}) {
        ASSERT_TRUE(ClickSquare(SceneSquareOf(square)));
        EXPECT_EQ(Game.FromSelected, 0) << square;
    }
    EXPECT_TRUE(TakeSnapshot() == start);
}

TEST(SceneSquares, ConvertByTheUsersColour) {
    // SceneSquare 8j + i is file h - i, rank 8 - j; the engine's square 0 is a8 when the user plays
    // White (the computer's back rank) and h1 when the user plays Black.
    for (uint8_t side : {0, 1})
        for (int rank = 0; rank < 8; rank++)
            for (int file = 0; file < 8; file++) {
                const uint8_t scene = uint8_t(8 * (7 - rank) + (7 - file));
                const int expected = side == 0 ? 8 * (7 - rank) + file : 8 * rank + (7 - file);
                EXPECT_EQ(SceneToEngineSquare(scene, side), expected)
                    << "side " << int(side) << " " << char('a' + file) << rank + 1;
            }
    const struct {
        uint8_t Side, Scene, Engine;
    } cases[] = {{1, 12, 52}, {1, 20, 44}, {0, 51, 52}, {0, 35, 36},
                 {0, 0, 7},   {1, 0, 56},  {0, 63, 56}, {1, 63, 7}};
    for (const auto& c : cases) EXPECT_EQ(SceneToEngineSquare(c.Scene, c.Side), c.Engine) << int(c.Scene);
}

TEST_F(ClickedMoveTest, BlackUsersClickIsTheEngineMoveOfItsFrame) {
    LaunchProgram();
    Pieces.PlaySide = 1;
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
    ASSERT_TRUE(RunPassesUntil([] { return GetTurnState() == 1; }, 300, "the computer's first move"));
    ASSERT_EQ(GetHalfMoveCount(), 1);
    ASSERT_TRUE(ClickMove(12, 20)); // d7-d6
    ASSERT_GE(GetHalfMoveCount(), 2);
    // EngineSquare 52 -> 44: mailbox 21 + 10 row + file.
    EXPECT_EQ(G.PlayedFrom[1], 21 + 60 + 4);
    EXPECT_EQ(G.PlayedTo[1], 21 + 50 + 4);
    EXPECT_EQ(MoveText(1), "d6");
}

TEST_F(ClickedMoveTest, QuickClickCountsWhileTheMoveListShows) {
    LaunchProgram();
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    Game.ShowMoveList = 1;
    int32_t x, y;
    ASSERT_TRUE(SquarePoint(SceneSquareOf("e2"), x, y));
    Schedule(0, Mouse(x, y));
    RunPasses(1);
    // Down and up between two frames: only the "pressed since" note tells of it.
    Schedule(0, "tap lbutton");
    RunPasses(1);
    EXPECT_EQ(Game.FromSelected, 1);
    EXPECT_EQ(Game.FromSquare, SceneSquareOf("e2"));
}

using PromotionLoopTest = ProgramTest;

TEST_F(PromotionLoopTest, KnightChosenOverTheLastGamePicture) {
    LaunchProgram({.HundredthsPerFrame = 50, .DumpFrames = true});
    SelectTimeControlRow(16);
    SetUpPromotionPosition();
    ComputeMoveTime(TC.ClockSeconds);
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    RunPasses(2);

    int32_t fx, fy, tx, ty, kx, ky;
    ASSERT_TRUE(SquarePoint(SceneSquareOf("b7"), fx, fy));
    ASSERT_TRUE(SquarePoint(SceneSquareOf("b8"), tx, ty));
    PromotionBoxCentre(4, kx, ky);
    Schedule(0, Mouse(fx, fy));
    Schedule(1, "buttondown 1");
    Schedule(2, "buttonup 1");
    Schedule(2, Mouse(tx, ty));
    Schedule(3, "buttondown 1");
    // The chooser: the press held for three frames, then the knight box after six more; that
    // press is held until the computer has answered.
    Schedule(6, "buttonup 1");
    Schedule(8, Mouse(LayoutToScreen(kx), LayoutToScreen(ky)));
    Schedule(12, "buttondown 1");
    RunPasses(3);
    ASSERT_EQ(Game.FromSelected, 1);
    const uint32_t lastGameFrame = plat::PresentedFrameCount();
    const int32_t user = TC.UserElapsed, comp = TC.CompElapsed;
    const std::vector<uint16_t> userDial(Textures.TextureTable[2], Textures.TextureTable[2] + TextureTexels);

    RunPasses(1);
    EXPECT_EQ(plat::PresentedFrameCount() - lastGameFrame, 10u) << "nine chooser frames and the game frame";
    EXPECT_EQ(GetSquare(EngineSquareOf("b8")), 12);
    EXPECT_EQ(Pieces.DisplayBoard[EngineSquareOf("b8")], 12);
    EXPECT_NE(MoveText(0).find("=N"), std::string::npos) << MoveText(0);
    EXPECT_GE(TC.UserElapsed - user, 4) << "nine frames of half a second";
    EXPECT_LE(TC.CompElapsed - comp, 1);
    EXPECT_NE(std::vector<uint16_t>(Textures.TextureTable[2], Textures.TextureTable[2] + TextureTexels),
              userDial);
    EXPECT_EQ(Game.ClickLatch, 1);

    Frame before, chooser;
    ASSERT_TRUE(ReadDumpedFrame(lastGameFrame, before));
    ASSERT_TRUE(ReadDumpedFrame(lastGameFrame + 1, chooser));
    EXPECT_EQ(CountDifferencesOutside(before, chooser, 300, 200, 501, 401), 0);
    EXPECT_EQ(chooser.At(310, 210), GetPaletteColour(187));

    // The same press, still down, selects nothing when the user's turn comes back.
    ASSERT_TRUE(RunPassesUntil([] { return GetTurnState() == 1; }, 200, "the computer's answer"));
    RunPasses(2);
    EXPECT_EQ(Game.FromSelected, 0);
    EXPECT_EQ(Game.ClickLatch, 1);
    Schedule(0, "buttonup 1");
    RunPasses(1);
    EXPECT_EQ(Game.ClickLatch, 0);
}

using MoveListTest = ProgramTest;

TEST_F(MoveListTest, FollowsTheGameFromHalfMoveFortyOne) {
    LaunchProgram({.Book = false, .HundredthsPerFrame = 50});
    SelectTimeControlRow(16);
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
    Game.ShowMoveList = 1;
    G.HalfMoveCount = 38; // as if 19 moves had been played
    ASSERT_TRUE(ClickMove(SceneSquareOf("e2"), SceneSquareOf("e4")));
    EXPECT_EQ(GetHalfMoveCount(), 39);
    EXPECT_EQ(Game.MoveListScroll, 0);
    ASSERT_TRUE(RunPassesUntil([] { return GetTurnState() == 1; }, 300, "the computer's answer"));
    EXPECT_EQ(GetHalfMoveCount(), 40);
    EXPECT_EQ(Game.MoveListScroll, 0);
    const UserMoveChoice m = LegalUserMoves().front();
    ASSERT_TRUE(ClickMove(SceneSquareOfEngine(m.From), SceneSquareOfEngine(m.To), m.Promotion));
    EXPECT_EQ(GetHalfMoveCount(), 41);
    EXPECT_EQ(Game.MoveListScroll, 1);
}

TEST_F(MoveListTest, ScrollButtonsAtBothSizes) {
    const struct {
        uint8_t Vid;
        int32_t X, Y;
        int Change;
    } cases[] = {
        {0, 684, 40, -1}, {0, 684, 80, 1},  {0, 681, 31, -1}, {0, 688, 99, 1},  {0, 680, 40, 0},
        {0, 689, 40, 0},  {0, 684, 65, 0},  {0, 684, 30, 0},  {0, 684, 100, 0}, {1, 875, 50, -1},
        {1, 875, 100, 1}, {1, 871, 39, -1}, {1, 880, 127, 1}, {1, 870, 50, 0},  {1, 881, 50, 0},
        {1, 875, 83, 0},  {1, 875, 38, 0},  {1, 875, 128, 0}, {1, 684, 40, 0},
    };
    for (uint8_t vid : {0, 1}) {
        LaunchProgram({.VidFlag = vid});
        ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
        Game.ShowMoveList = 1;
        for (const auto& c : cases) {
            if (c.Vid != vid) continue;
            // A press beside the buttons may select a square; the next must not make a move of it.
            Game.FromSelected = 0;
            Game.MoveListScroll = 5;
            SchedulePress(c.X, c.Y);
            RunPasses(3);
            EXPECT_EQ(Game.MoveListScroll, 5 + c.Change) << int(vid) << " at " << c.X << "," << c.Y;
        }
        // Without the list the buttons are not there.
        Game.ShowMoveList = 0;
        Game.MoveListScroll = 5;
        SchedulePress(vid == 1 ? 875 : 684, vid == 1 ? 50 : 40);
        RunPasses(3);
        EXPECT_EQ(Game.MoveListScroll, 5);
        CloseProgram();
    }
}

TEST_F(MoveListTest, DrawnListKeepsTheScrollInRange) {
    LaunchProgram();
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
    const struct {
        uint8_t Show;
        int16_t Scroll;
        int32_t PressY; // 0: no press
        int16_t Expected;
    } cases[] = {{1, 0, 40, 0},     {1, 550, 80, 550}, {1, -7, 0, 0},   {1, 600, 0, 550},
                 {1, 549, 80, 550}, {0, -7, 0, -7},    {0, 600, 0, 600}};
    for (const auto& c : cases) {
        Game.ShowMoveList = c.Show;
        Game.MoveListScroll = c.Scroll;
        Game.FromSelected = 0;
        if (c.PressY != 0) SchedulePress(684, c.PressY);
        RunPasses(3);
        EXPECT_EQ(Game.MoveListScroll, c.Expected) << c.Scroll << " shown " << int(c.Show);
    }
}

} // namespace
