// The game program's start-up through its first menu frame, and its shut-down when the loop ends by
// the menu or by the window being closed at any point of a frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/timecontrol.h"
#include "game3d/datafile.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/frame_loop.h"
#include "game3d/game_state.h"
#include "game3d/main_program.h"
#include "graphics/display.h"
#include "graphics/pieces.h"
#include "graphics/render.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "graphics/window.h"
#include "platform/platform.h"
#include "tests/game3d/game_util.h"

namespace {

using namespace gamerun;

// Compares the position and all three angles of the two cameras.
bool SameCamera(const Camera& a, const Camera& b) {
    return a.CameraX == b.CameraX && a.CameraY == b.CameraY && a.CameraZ == b.CameraZ &&
           a.CameraPitch == b.CameraPitch && a.CameraYaw == b.CameraYaw && a.CameraRoll == b.CameraRoll;
}

bool AllBlack(const Frame& f) {
    for (uint16_t p : f.Pixels)
        if (p != 0) return false;
    // An empty frame is not counted as black, so a frame that failed to load does not pass.
    return !f.Pixels.empty();
}

// The scene from the start preset as the first frame drew it: before the first game the dials of
// the clock buttons were still empty.
Frame StartPresetPicture() {
    // Blanks both dial textures, renders from StartCamera into a cleared surface, then restores
    // the frame pixels, the view and the dials, so the caller's state is unchanged.
    uint16_t* dials[2] = {Textures.TextureTable[1], Textures.TextureTable[2]};
    std::vector<uint16_t> kept[2];
    for (int i = 0; i < 2; i++) {
        kept[i].assign(dials[i], dials[i] + TextureTexels);
        std::fill(dials[i], dials[i] + TextureTexels, 0);
    }
    const Frame before = CurrentSurface();
    const Camera view = Scene.View;
    Scene.View = StartCamera;
    ClearScreen(0);
    RenderScene();
    const Frame picture = CurrentSurface();
    Scene.View = view;
    std::copy(before.Pixels.begin(), before.Pixels.end(), Screen.FrameSurface.Pixels);
    for (int i = 0; i < 2; i++) std::copy(kept[i].begin(), kept[i].end(), dials[i]);
    return picture;
}

struct ScreenCase {
    uint8_t Vid;
    uint16_t Width, Height;
    int32_t CentreX, CentreY;
};
// Vid 0 is 800 × 600 and vid 1 is 1024 × 768; each centre is half the size minus one.
constexpr ScreenCase ScreenCases[] = {{0, 800, 600, 399, 299}, {1, 1024, 768, 511, 383}};

using StartUpTest = ProgramTest;

TEST_F(StartUpTest, FramesComeInOrderUpToTheMenu) {
    for (const ScreenCase& c : ScreenCases) {
        SCOPED_TRACE(c.Width);
        // Frame dumping lets every presented frame be read back by number.
        PrepareProgram({.VidFlag = c.Vid, .DumpFrames = true});
        StartUpProgram();
        EXPECT_EQ(Screen.ScreenWidth, c.Width);
        EXPECT_EQ(Screen.ScreenHeight, c.Height);
        EXPECT_EQ(Screen.ScreenCentreX, c.CentreX);
        EXPECT_EQ(Screen.ScreenCentreY, c.CentreY);
        EXPECT_EQ(Screen.HighResMode, c.Vid);
        // Start-up presents six frames; the first loop pass presents the seventh, the menu.
        ASSERT_EQ(plat::PresentedFrameCount(), 6u);
        ASSERT_EQ(RunPasses(1), 1);

        // f[0] is unused, so indices match the frame numbers 1 to 7.
        Frame f[8];
        for (uint32_t n = 1; n <= 7; n++) {
            ASSERT_TRUE(ReadDumpedFrame(n, f[n])) << "frame " << n;
            ASSERT_EQ(f[n].Width, c.Width);
            ASSERT_EQ(f[n].Height, c.Height);
        }
        // The back buffer, then the cleared frame surface.
        EXPECT_TRUE(AllBlack(f[1]));
        EXPECT_TRUE(AllBlack(f[2]));
        // The start preset's picture, twice.
        EXPECT_FALSE(AllBlack(f[3]));
        EXPECT_EQ(f[3].Pixels, f[4].Pixels);
        EXPECT_EQ(f[3].Pixels, StartPresetPicture().Pixels);
        // The notice over it, before and after the tables are prepared.
        const int32_t nx1 = ScaledLayout(360), ny1 = ScaledLayout(282), nx2 = ScaledLayout(450),
                      ny2 = ScaledLayout(316);
        // Frames 3 and 5 may differ only inside the notice box.
        EXPECT_EQ(CountDifferencesOutside(f[3], f[5], nx1, ny1, nx2, ny2), 0);
        int notice = 0;
        for (int32_t y = ny1; y <= ny2; y++)
            for (int32_t x = nx1; x <= nx2; x++) notice += f[5].At(x, y) == GetPaletteColour(28) ? 1 : 0;
        EXPECT_GT(notice, 40);
        // Frames 5 and 6 are the same, so preparing the tables changes nothing on screen.
        EXPECT_EQ(f[5].Pixels, f[6].Pixels);
        // The menu draws its panel over the notice frame and nothing else.
        const int32_t px1 = ScaledLayout(198), py1 = ScaledLayout(98), px2 = ScaledLayout(602) + 1,
                      py2 = ScaledLayout(502) + 1;
        // The menu frame differs from the notice frame only inside the panel bounds, widened by
        // one at the right and bottom.
        EXPECT_EQ(CountDifferencesOutside(f[5], f[7], px1, py1, px2, py2), 0);
        EXPECT_EQ(f[7].At(ScaledLayout(205), ScaledLayout(300)), GetPaletteColour(10));

        // What the start-up leaves for the loop.
        EXPECT_EQ(TC.TimeControlIndex, 14);
        EXPECT_EQ(TC.CurrentTimeControlText, "600");
        EXPECT_EQ(TC.CurrentLevelCommand, "level 0 10 0");
        // The 600-second clock agrees with the text "600", BaseMinutes 10 and the 10 in the level
        // command.
        EXPECT_EQ(TC.ClockInit, 600);
        EXPECT_EQ(TC.ClockSeconds, 600);
        EXPECT_EQ(TC.TimeControlDisplay[0], "4800");
        EXPECT_EQ(TC.TimeControlLevel[16], "level 0 3 0");
        EXPECT_EQ(TC.TimeControlSeconds[17], 31999);
        EXPECT_EQ(Tm.MovesPerControl, 0);
        EXPECT_EQ(Tm.BaseMinutes, 10);
        EXPECT_EQ(Tm.FixedMoveTime, 390);
        EXPECT_EQ(Tm.MoveTimeTarget, 1192);
        EXPECT_EQ(TC.UserElapsed, 0);
        EXPECT_EQ(TC.CompElapsed, 0);
        EXPECT_EQ(Game.ScreenMode, MenuMode);
        EXPECT_EQ(Game.MenuPage, 0);
        EXPECT_EQ(Game.Strength, 0);
        EXPECT_EQ(Game.SearchSlicesPerFrame, 2);
        EXPECT_EQ(Game.BoardColour, 1);
        EXPECT_EQ(Game.ThinkingPanelX, 15);
        EXPECT_EQ(Game.ThinkingPanelY, 540);
        EXPECT_EQ(Game.NewGameRequested, 0);
        EXPECT_EQ(Pieces.PlaySide, 0);
        EXPECT_EQ(Scene.Perspective3D, 1);
        EXPECT_EQ(Scene.SurroundingsStart, 534);
        EXPECT_EQ(Scene.MarkerFaces, 480);
        EXPECT_TRUE(SameCamera(Scene.View, WhiteSideCamera));
        EXPECT_TRUE(SameCamera(Game.Saved3DCamera, WhiteSideCamera));
        EXPECT_EQ(GetTurnState(), 1);
        EXPECT_EQ(GetHalfMoveCount(), 0);
        // The displayed board mirrors the engine's square for every one of the 64 indices.
        for (uint8_t s = 0; s < 64; s++) EXPECT_EQ(Pieces.DisplayBoard[s], GetSquare(s)) << int(s);
        CloseProgram();
    }
}

// The loop ends (ScreenMode 2) and the shut-down shows no box, however the program is left.
TEST_F(StartUpTest, ClosedWindowOrQuitEndsTheLoopCleanly) {
    // Five ways out: the quit button, a close during a menu frame, during the computer's search,
    // and in both phases of the promotion chooser.
    enum Where { MenuQuit, MenuFrame, ComputerThinking, ChooserPressHeld, ChooserWaiting };
    const struct {
        Where At;
        const char* Name;
    } cases[] = {{MenuQuit, "quit button"},
                 {MenuFrame, "menu frame"},
                 {ComputerThinking, "game frame, computer thinking"},
                 {ChooserPressHeld, "chooser, press held"},
                 {ChooserWaiting, "chooser, waiting for a box"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LaunchProgram({.Book = false});
        if (c.At == MenuQuit) {
            ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(QuitButton)));
        } else if (c.At == MenuFrame) {
            // The close comes in the second pass, so RunPasses(5) stops early.
            Schedule(2, "close");
            RunPasses(5);
        } else if (c.At == ComputerThinking) {
            Pieces.PlaySide = 1; // the computer moves first, out of book
            SelectTimeControlRow(8);
            ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
            // Turn state 0 follows from the computer playing first.
            ASSERT_EQ(GetTurnState(), 0);
            Schedule(3, "close");
            RunPasses(10);
            // With the close in pass 3, no half-move was made, so the search was cut off.
            EXPECT_EQ(GetHalfMoveCount(), 0) << "the computer was still thinking";
        } else {
            // The user's pawn on b7, one step from promotion.
            for (uint8_t s = 0; s < 64; s++) SetSquare(s, EmptyPiece);
            // Clears the board and places three pieces, then sets the position from it and
            // refreshes the display board before resuming.
            SetSquare(EngineSquareOf("b7"), 11);
            SetSquare(EngineSquareOf("e1"), 16);
            SetSquare(EngineSquareOf("h8"), 6);
            SetUpPosition(0, 0, 0, 10);
            RefreshDisplayBoard();
            ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(ResumeGameButton)));
            int32_t fx, fy, tx, ty;
            ASSERT_TRUE(SquarePoint(SceneSquareOf("b7"), fx, fy));
            ASSERT_TRUE(SquarePoint(SceneSquareOf("b8"), tx, ty));
            // Press on b7, release, move to b8 and press there in pass 3. That press is still held
            // when the chooser opens.
            Schedule(0, "mouse " + std::to_string(fx) + " " + std::to_string(fy));
            Schedule(1, "buttondown 1");
            Schedule(2, "buttonup 1");
            Schedule(2, "mouse " + std::to_string(tx) + " " + std::to_string(ty));
            Schedule(3, "buttondown 1");
            // Only in the waiting case is the press released, so the chooser moves on to waiting
            // for a press on a box.
            if (c.At == ChooserWaiting) Schedule(5, "buttonup 1");
            // The chooser opens in the fourth pass; its frames run on until the window goes.
            Schedule(c.At == ChooserPressHeld ? 6 : 9, "close");
            const uint32_t frames = plat::PresentedFrameCount();
            const int passes = RunPasses(6);
            // The loop ends during the fourth pass, so RunPasses(6) reports 4.
            EXPECT_EQ(passes, 4);
            // Besides one frame per pass, the chooser presented at least 3 (press held) or 6
            // (waiting) frames of its own.
            EXPECT_GE(plat::PresentedFrameCount() - frames,
                      uint32_t(passes + (c.At == ChooserPressHeld ? 3 : 6)))
                << "the chooser's frames";
            EXPECT_EQ(GetHalfMoveCount(), 0) << "no piece was chosen";
        }
        EXPECT_TRUE(LoopEnded());
        EXPECT_EQ(Game.ScreenMode, QuitMode);
        ShutDownProgram();
        // The message is built only when the check fails, that is when the log is not empty, so
        // front() always has an entry to read.
        EXPECT_TRUE(plat::MessageBoxLog().empty()) << plat::MessageBoxLog().front().Text;
        // Shut-down must release every byte the display tracked.
        EXPECT_EQ(Display.TrackedBytes, 0);
        CloseProgram();
    }
}

} // namespace
