// The game frame's board colours, view set-up, camera control and panels, on the headless stack
// with the committed data file and a real engine unit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/search_state.h"
#include "engine/state.h"
#include "game3d/datafile.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/game_state.h"
#include "game3d/game_view.h"
#include "graphics/display.h"
#include "graphics/pieces.h"
#include "graphics/render.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "graphics/window.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// Narrows each channel to uint8_t and packs it with PackRgb565, so the expected colours below go
// through the same packing as the colours they are compared with.
uint16_t Rgb(int r, int g, int b) {
    return uint16_t(PackRgb565(uint8_t(r), uint8_t(g), uint8_t(b)));
}

// A box in layout coordinates and the screen pixels it covers at the current size (texts in the
// 1024 x 768 mode sit one pixel further on).
struct LayoutBox {
    // Corners of the box in 800 x 600 layout coordinates, both ends inclusive.
    int X1, Y1, X2, Y2;
    bool Holds(int px, int py) const {
        // The 1024 x 768 mode is the layout scaled by 1.28 (800 * 1.28 = 1024, 600 * 1.28 = 768);
        // the other mode is taken as unscaled.
        const double s = Screen.HighResMode == 1 ? 1.28 : 1.0;
        // Each corner is scaled and truncated, and the far edges get one extra pixel for the
        // shifted texts; e.g. X2 = 796 at 1024 x 768 gives int(1018.88) = 1018, so x up to 1019
        // counts as inside.
        return px >= int(X1 * s) && px <= int(X2 * s) + 1 && py >= int(Y1 * s) && py <= int(Y2 * s) + 1;
    }
};

// Each test gets a fresh engine, a temporary working directory and a headless stack; TearDown
// undoes them in reverse order.
struct GameViewTest : testing::Test {
    // Home is the working directory to restore; Directory is this test's own temporary directory.
    fs::path Home, Directory;

    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        Home = fs::current_path();
        // Suite name, test name and process id together keep concurrent runs and different tests
        // out of each other's directories.
        Directory = fs::temp_directory_path() / (std::string("game_view_") + info->test_suite_name() + "_" +
                                                 info->name() + "_" + std::to_string(getpid()));
        // Removing first clears whatever a previous run with the same name left behind.
        fs::remove_all(Directory);
        fs::create_directories(Directory);
        // The opening book and a one-line configuration file are placed in the directory before
        // the working directory moves there, so relative file names resolve to these copies.
        fs::copy_file(fs::path(TARVENOX_SOURCE_DIR) / "data" / "Tarvenox.bk", Directory / "Tarvenox.bk");
        std::ofstream(Directory / "TConfig.txt") << "ht 4\n";
        fs::current_path(Directory);
        // The engine is reset before InitEngine so no state from an earlier test survives; the
        // hash tables, time-control table and new game follow in this order.
        ResetEngineUnit();
        ASSERT_TRUE(InitEngine());
        PrepareHashTables();
        FillTimeControlTable();
        StartNewGame(0, 21); // the user plays White and is to move
        // The stack opens last because it copies the engine's position into the display board.
        OpenStack(0);
    }
    void TearDown() override {
        // The stack closes before the engine resets, and the working directory is restored before
        // its temporary directory is removed.
        CloseStack();
        ResetEngineUnit();
        fs::current_path(Home);
        fs::remove_all(Directory);
    }

    // Screen of the vid flag's size, the scene with the engine's position, the white-side camera.
    static void OpenStack(uint8_t vid) {
        // Headless platform with a virtual clock: frames go nowhere visible and time does not
        // depend on the machine.
        plat::ResetPlatform();
        plat::SetHeadless(true);
        plat::SetVirtualClock(1);
        // Each global is set back to its default-constructed state before its unit is initialised,
        // so nothing carries over from an earlier stack.
        Display = DisplayState();
        Window = WindowState();
        Screen = ScreenState();
        InitDisplayUnit();
        InitWindowUnit();
        // The screen size from the vid flag is chosen before OpenScreen allocates the frame
        // surface.
        SetScreenValues(vid);
        OpenScreen();
        Scene = SceneState();
        Pieces = PieceDisplayState();
        PrepareSceneStore();
        // A failed load stops the test here and prints the loader's error text.
        std::string error;
        ASSERT_TRUE(LoadDataFile((std::string(TARVENOX_SOURCE_DIR) + "/data/T3D.dat").c_str(), error))
            << error;
        ResetGameProgramState();
        Game.ScreenMode = GameMode;
        // Copies the engine's 64 squares into the display board before the piece faces are built
        // from it.
        for (uint8_t s = 0; s < 64; s++) Pieces.DisplayBoard[s] = GetSquare(s);
        BuildPieceFaces();
        Scene.View = WhiteSideCamera;
    }
    static void CloseStack() {
        FreeTextures();
        FreeSceneStore();
        Scene = SceneState();
        // The screen is closed only when it was opened or its surface allocated, so closing after
        // a failed open does not close a screen that never existed.
        if (Display.DisplayOpen || Screen.FrameSurface.Allocated) CloseScreen();
        plat::ResetPlatform();
    }
    // Used to switch screen size inside one test; all stack state is rebuilt, so panel texts must
    // be set again afterwards.
    static void ReopenStack(uint8_t vid) {
        CloseStack();
        OpenStack(vid);
    }

    static std::vector<uint16_t> Pixels() {
        const Surface& f = Screen.FrameSurface;
        // A copy of the whole frame, row by row, Width * Height pixels.
        return std::vector<uint16_t>(f.Pixels, f.Pixels + size_t(f.Width) * f.Height);
    }
    // Steps 9 .. 12 of a game frame without the camera control.
    static std::vector<uint16_t> DrawFrame() {
        // PrepareView runs first because it sets the camera and markers that RenderScene draws
        // with; the panels are then drawn over the scene.
        PrepareView();
        RenderScene();
        DrawPanels();
        return Pixels();
    }

    // The mouse where ReadMouse finds it.
    static void MoveMouse(int x, int y) {
        plat::FeedMouseMove(x, y);
        // ReadMouse picks up the fed position, as a frame would.
        ReadMouse();
    }
    // ApplyCameraControl with the given keys and buttons held down.
    static void ControlCameraHolding(std::initializer_list<int> keys) {
        // Keys are down only for this one ApplyCameraControl call.
        for (int k : keys) plat::FeedKey(k, true);
        ApplyCameraControl();
        for (int k : keys) plat::FeedKey(k, false);
        // FlushKeys drops the fed events so the next call starts with nothing held.
        FlushKeys();
    }
};

// ---- Board colours ----

TEST_F(GameViewTest, SquaresTakeTheLightAndDarkColourOfEachBoardColour) {
    struct Case {
        uint8_t BoardColour;
        uint16_t Light, Dark;
    };
    const Case cases[] = {
        {0, Rgb(16, 31, 16), Rgb(2, 5, 2)},    // stone: palette 15 and 2
        {1, Rgb(28, 43, 8), Rgb(10, 10, 1)},   // wood
        {2, Rgb(14, 56, 14), Rgb(12, 48, 12)}, // green: palette 78 and 74
        {3, Rgb(14, 29, 29), Rgb(10, 21, 21)}, // blue: palette 104 and 96
    };
    // Square 20 is picked, so a hover would show if it were the user's turn; on the computer's
    // turn every square must keep its plain colour.
    StartNewGame(1, 21); // the computer's turn: no hover
    ASSERT_EQ(GetTurnState(), 0);
    Screen.PickedSquare = 20;
    for (const Case& c : cases) {
        Game.BoardColour = c.BoardColour;
        ColourBoardSquares();
        for (int slot = 0; slot < 64; slot++) {
            // The square's own number from its pick attribute: 8j + i.
            const int s = Scene.Faces.FaceAttr[slot] - AttrFirstSquare;
            ASSERT_TRUE(s >= 0 && s < 64) << slot;
            // A square is light when file plus rank is odd; e.g. s = 0 gives 0, dark, and s = 9
            // gives 1 + 1 = 2, dark, while s = 1 is light.
            const bool light = (s % 8 + s / 8) % 2 == 1;
            EXPECT_EQ(Scene.Faces.FaceColour[slot], light ? c.Light : c.Dark)
                << "board colour " << int(c.BoardColour) << " square " << s;
        }
    }
}

// The slot of a scene square, found by its pick attribute.
int SlotOf(int sceneSquare) {
    // Linear search over the 64 square slots; -1 when no slot carries that square's attribute.
    for (int slot = 0; slot < 64; slot++)
        if (Scene.Faces.FaceAttr[slot] == AttrFirstSquare + sceneSquare) return slot;
    return -1;
}

TEST_F(GameViewTest, HoverAndSelectionShowOnlyOnTheUsersTurn) {
    const uint16_t hover = Rgb(16, 16, 4);     // palette 188
    const uint16_t selection = Rgb(27, 28, 7); // palette 194 one step less red
    Game.BoardColour = 0;
    struct Case {
        uint8_t Turn; // 0 computer, 1 user, 2 game over
        uint8_t Picked, FromSelected, From;
        int HoverSquare, SelectedSquare; // -1: none shown
    };
    // Picked 70 lies beyond the 64 squares and shows no hover; FromSelected with From gives the
    // selection colour; {1, 21, 1, 21} has hover and selection on one square and expects the
    // selection; on turn 0 or 2 nothing shows.
    const Case cases[] = {
        {1, 13, 0, 0, 13, -1},  {1, 0, 0, 0, 0, -1},    {1, 63, 0, 0, 63, -1},  {1, 70, 0, 0, -1, -1},
        {1, 70, 1, 56, -1, 56}, {1, 7, 1, 40, 7, 40},   {1, 21, 1, 21, -1, 21}, // selection over hover
        {0, 13, 1, 40, -1, -1}, {2, 13, 1, 40, -1, -1},
    };
    for (const Case& c : cases) {
        // StartNewGame(1, 21) leaves the computer to move and (0, 21) the user; setting ForceMode
        // after the latter gives turn state 2, as the assert below checks.
        if (c.Turn == 0) StartNewGame(1, 21);
        if (c.Turn >= 1) StartNewGame(0, 21);
        if (c.Turn == 2) G.ForceMode = 1;
        ASSERT_EQ(GetTurnState(), c.Turn);
        Screen.PickedSquare = c.Picked;
        Game.FromSelected = c.FromSelected;
        Game.FromSquare = c.From;
        ColourBoardSquares();
        for (int s = 0; s < 64; s++) {
            const uint16_t colour = Scene.Faces.FaceColour[SlotOf(s)];
            const uint16_t plain = (s % 8 + s / 8) % 2 == 1 ? Rgb(16, 31, 16) : Rgb(2, 5, 2);
            // Selection is tested before hover, so it wins where both apply.
            const uint16_t expected = s == c.SelectedSquare ? selection : s == c.HoverSquare ? hover : plain;
            EXPECT_EQ(colour, expected) << "turn " << int(c.Turn) << " picked " << int(c.Picked) << " from "
                                        << int(c.From) << " square " << s;
        }
    }
}

// ---- View set-up ----

TEST_F(GameViewTest, TheTwoDimensionalViewLooksDownFromTheUsersSide) {
    struct Case {
        uint8_t PlaySide, Flip2DBoard;
        double Yaw;
    };
    // Yaw is 180 when PlaySide equals Flip2DBoard and 0 when they differ: (0,0) and (1,1) give
    // 180, (0,1) and (1,0) give 0.
    for (const Case& c : {Case{0, 0, 180}, Case{1, 1, 180}, Case{0, 1, 0}, Case{1, 0, 0}}) {
        Scene.Perspective3D = 0;
        Pieces.PlaySide = c.PlaySide;
        Pieces.Flip2DBoard = c.Flip2DBoard;
        // Starting from the black-side camera and a picked square shows that PrepareView replaces
        // both in the 2D view.
        Scene.View = BlackSideCamera;
        Screen.PickedSquare = 12;
        // The frame is filled with 0xFFFF first, so an all-zero frame afterwards shows that
        // PrepareView clears it.
        ClearScreen(0xFFFF);
        PrepareView();
        const Camera& v = Scene.View;
        // The top-down camera sits at one fixed point whatever camera was in use before.
        EXPECT_EQ(v.CameraX, 500);
        EXPECT_EQ(v.CameraY, -1465);
        EXPECT_EQ(v.CameraZ, 500);
        EXPECT_EQ(v.CameraPitch, 270);
        EXPECT_EQ(v.CameraYaw, c.Yaw) << int(c.PlaySide) << "/" << int(c.Flip2DBoard);
        // Both marker faces are switched off in 2D, and the picked square goes back to 70, none.
        EXPECT_EQ(Scene.Faces.FaceAttr[Scene.MarkerFaces], 0);
        EXPECT_EQ(Scene.Faces.FaceAttr[Scene.MarkerFaces + 1], 0);
        EXPECT_EQ(Screen.PickedSquare, 70);
        for (uint16_t p : Pixels()) ASSERT_EQ(p, 0);
    }
}

TEST_F(GameViewTest, TheThreeDimensionalViewKeepsItsCameraAndRaisesTheMarkers) {
    Scene.Perspective3D = 1;
    Scene.View = BlackSideCamera;
    // The markers are zeroed first, so reading 164 afterwards shows that PrepareView set them.
    Scene.Faces.FaceAttr[Scene.MarkerFaces] = 0;
    Scene.Faces.FaceAttr[Scene.MarkerFaces + 1] = 0;
    PrepareView();
    EXPECT_EQ(Scene.View.CameraZ, BlackSideCamera.CameraZ);
    EXPECT_EQ(Scene.View.CameraYaw, BlackSideCamera.CameraYaw);
    EXPECT_EQ(Scene.Faces.FaceAttr[Scene.MarkerFaces], 164);
    EXPECT_EQ(Scene.Faces.FaceAttr[Scene.MarkerFaces + 1], 164);
    EXPECT_EQ(Screen.PickedSquare, 70);
}

// ---- Camera control (800 x 600: centre 399, 299) ----

TEST_F(GameViewTest, TurningFollowsTheMouseWhileSpaceOrRightButtonIsHeld) {
    struct Case {
        double Yaw, Pitch;
        int MouseX, MouseY;
        double Speed;
        int Key; // 0: none held
        double ExpectedYaw, ExpectedPitch;
    };
    // The mouse is 250 pixels off the centre (399, 299) on each axis that turns; the angle moves
    // by FlyingSpeed degrees, yaw with x and pitch against y, then wraps into 0..360. A pitch that
    // lands on 200 is set to 270 and one on 100 to 90, while 180 is left as it is.
    const Case cases[] = {
        {359.5, 300, 649, 299, 1, plat::VK_SPACE, 0.5, 300},   // yaw past 360
        {0.5, 300, 149, 299, 1, plat::VK_SPACE, 359.5, 300},   // yaw below 0
        {100, 359.5, 399, 49, 1, plat::VK_RBUTTON, 100, 0.5},  // pitch past 360
        {100, 0.5, 399, 549, 1, plat::VK_RBUTTON, 100, 359.5}, // pitch below 0
        {100, 199, 399, 49, 1, plat::VK_SPACE, 100, 270},      // 200 -> 270
        {100, 101, 399, 549, 1, plat::VK_SPACE, 100, 90},      // 100 -> 90
        {100, 179, 399, 49, 1, plat::VK_SPACE, 100, 180},      // 180 itself stays
        {100, 300, 649, 49, 0.5, plat::VK_SPACE, 100.5, 300.5},
        {100, 300, 149, 549, 1.25, plat::VK_RBUTTON, 98.75, 298.75},
        {100, 300, 649, 49, 1, 0, 100, 300}, // nothing held
    };
    for (const Case& c : cases) {
        // Camera fields in order: X, Y, Z, pitch, yaw, roll.
        Scene.View = Camera{500, -500, 500, c.Pitch, c.Yaw, 0};
        Game.FlyingSpeed = c.Speed;
        MoveMouse(c.MouseX, c.MouseY);
        if (c.Key == 0)
            ControlCameraHolding({});
        else
            ControlCameraHolding({c.Key});
        EXPECT_DOUBLE_EQ(Scene.View.CameraYaw, c.ExpectedYaw) << c.Yaw << " " << c.MouseX;
        EXPECT_DOUBLE_EQ(Scene.View.CameraPitch, c.ExpectedPitch) << c.Pitch << " " << c.MouseY;
        // Turning never moves the camera.
        EXPECT_EQ(Scene.View.CameraX, 500);
    }
}

TEST_F(GameViewTest, SpaceAndRightButtonAreBothReadEveryFrame) {
    // Both tapped between two frames: one turn in the first frame, none left for the next.
    Scene.View = Camera{500, -500, 500, 300, 100, 0};
    MoveMouse(649, 299);
    for (int k : {plat::VK_SPACE, plat::VK_RBUTTON}) {
        // Each key is pressed and released before any frame, so only the tap is in the queue when
        // the camera control runs.
        plat::FeedKey(k, true);
        plat::FeedKey(k, false);
    }
    // Both taps together turn once, 100 to 101, not twice; the second call finds no tap left and
    // leaves 101.
    ApplyCameraControl();
    EXPECT_DOUBLE_EQ(Scene.View.CameraYaw, 101);
    ApplyCameraControl();
    EXPECT_DOUBLE_EQ(Scene.View.CameraYaw, 101);
}

TEST_F(GameViewTest, ArrowsFlyFourTimesTheSpeedAlongTheView) {
    struct Case {
        int Key;
        double Yaw, Pitch, Speed;
        double Dx, Dy, Dz;
    };
    // r is each axis's share of a 4-unit step at 45 degrees, about 2.828.
    const double r = 4 * std::sqrt(0.5);
    // Up moves 4 * speed along the view: dx = sin(yaw) cos(pitch), dz = cos(yaw) cos(pitch), dy =
    // -sin(pitch); Down is the reverse. Left and right move only horizontally along a = yaw -/+
    // 90, so pitch 300 with Left still gives dx = -4, dy = 0.
    const Case cases[] = {
        {plat::VK_UP, 0, 0, 1, 0, 0, 4},
        {plat::VK_UP, 90, 0, 1.25, 5, 0, 0},
        {plat::VK_DOWN, 90, 0, 1, -4, 0, 0},
        {plat::VK_UP, 0, 90, 1, 0, -4, 0},
        {plat::VK_DOWN, 180, 270, 0.5, 0, -2, 0},
        {plat::VK_UP, 180, 300, 1, 0, 4 * std::sqrt(0.75), -2},
        {plat::VK_LEFT, 0, 300, 1, -4, 0, 0},                  // a = 270
        {plat::VK_LEFT, 45, 0, 1, -r, 0, r},                   // a = 315
        {plat::VK_RIGHT, 0, 0, 1, 4, 0, 0},                    // a = 90
        {plat::VK_RIGHT, 300, 0, 1, 2, 0, 2 * std::sqrt(3.0)}, // a = 390 - 360
    };
    for (const Case& c : cases) {
        Scene.View = Camera{500, -500, 500, c.Pitch, c.Yaw, 0};
        Game.FlyingSpeed = c.Speed;
        MoveMouse(0, 0); // far from the centre: no turning without space or the right button
        ControlCameraHolding({c.Key});
        // The expected steps come from sines and cosines, so positions are compared within 1e-3.
        EXPECT_NEAR(Scene.View.CameraX, 500 + c.Dx, 1e-3)
            << c.Key << " yaw " << c.Yaw << " pitch " << c.Pitch;
        EXPECT_NEAR(Scene.View.CameraY, -500 + c.Dy, 1e-3)
            << c.Key << " yaw " << c.Yaw << " pitch " << c.Pitch;
        EXPECT_NEAR(Scene.View.CameraZ, 500 + c.Dz, 1e-3)
            << c.Key << " yaw " << c.Yaw << " pitch " << c.Pitch;
        // Flying leaves both angles untouched.
        EXPECT_EQ(Scene.View.CameraYaw, c.Yaw);
        EXPECT_EQ(Scene.View.CameraPitch, c.Pitch);
    }
}

TEST_F(GameViewTest, TheCameraStaysWithinItsLimits) {
    struct Case {
        Camera Start;
        int Key; // 0: none
        double X, Y, Z;
    };
    // X and Z stay within -1480 .. 2480 and Y within -1480 .. 480; e.g. 2478 plus a step of 4
    // would reach 2482 and is held at 2480. The last case starts outside on every axis and is
    // pulled back with no key.
    const Case cases[] = {
        {{2478, -500, 500, 0, 90, 0}, plat::VK_UP, 2480, -500, 500},
        {{-1478, -500, 500, 0, 270, 0}, plat::VK_UP, -1480, -500, 500},
        {{500, -500, 2478, 0, 0, 0}, plat::VK_UP, 500, -500, 2480},
        {{500, -500, -1478, 0, 0, 0}, plat::VK_DOWN, 500, -500, -1480},
        {{500, -1478, 500, 90, 0, 0}, plat::VK_UP, 500, -1480, 500},
        {{500, 478, 500, 270, 0, 0}, plat::VK_UP, 500, 480, 500},
        {{5000, 900, -3000, 0, 0, 0}, 0, 2480, 480, -1480}, // already beyond: set back without a key
    };
    for (const Case& c : cases) {
        Scene.View = c.Start;
        // The mouse at the centre keeps the camera from turning.
        MoveMouse(399, 299);
        if (c.Key == 0)
            ControlCameraHolding({});
        else
            ControlCameraHolding({c.Key});
        EXPECT_NEAR(Scene.View.CameraX, c.X, 1e-3);
        EXPECT_NEAR(Scene.View.CameraY, c.Y, 1e-3);
        EXPECT_NEAR(Scene.View.CameraZ, c.Z, 1e-3);
    }
}

// ---- Panels ----

// Pixels that differ between two frames: how many inside the box, how many outside.
struct FrameChange {
    int Inside = 0, Outside = 0;
};
// Both frames must have the same size; an index maps to x = i % width, y = i / width.
FrameChange CompareFrames(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b,
                          const LayoutBox& box) {
    FrameChange change;
    const int w = Screen.ScreenWidth;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i] == b[i]) continue;
        // The box test goes through LayoutBox, so the boxes also fit the 1024 x 768 frame.
        if (box.Holds(int(i % w), int(i / w)))
            change.Inside++;
        else
            change.Outside++;
    }
    return change;
}

// What the thinking panel and the move list show, set straight into the engine.
void FillPanelTexts() {
    // 4294967295 is the largest 32-bit unsigned value, giving the widest count to draw.
    Sr.NodeCount = 4294967295LL;
    Sr.IterationDepth = 13;
    Sr.RootScore = -2999;
    U.RootProgressText = "30-30 Nxd7";
    U.ThinkingLine = "Nxd7 Qxd7 Bxf6 gxf6 Qh5 Kh8 Rad1 Rg8 Rxd7 Bxd7 Qxf7 Rg7 Qxd7";
    // 1140 move texts alternating seven and ten characters, matching the half-move count, so the
    // list is as long as the scroll test below needs.
    for (int i = 0; i < 1140; i++) U.MoveTextList[i] = i % 2 == 0 ? "exd8=Q+" : "Nbxd7=Q+zz";
    G.HalfMoveCount = 1140;
}

TEST_F(GameViewTest, EachPanelDrawsOnlyInsideItsOwnBoxAtBothSizes) {
    // Origin of the thinking panel; its box reaches two pixels further on every side.
    const int16_t x = 15, y = 540;
    const std::string status = "the game ends with draw by insufficient material.";
    struct Panel {
        const char* Name;
        LayoutBox Box;
        void (*Show)(bool on);
    };
    // Each Show switches exactly one panel on or off; the result text is the status text shown
    // once ForceMode ends the game.
    const Panel panels[] = {
        {"thinking", {x - 2, y - 2, x + 452, y + 32}, [](bool on) { Game.ShowThinking = on ? 1 : 0; }},
        {"move list", {680, 20, 796, 206}, [](bool on) { Game.ShowMoveList = on ? 1 : 0; }},
        {"move list at its end",
         {680, 20, 796, 206},
         [](bool on) {
             Game.ShowMoveList = on ? 1 : 0;
             // 550 is the last scroll position of this 1140-move list, so the view sits at the
             // list's end.
             Game.MoveListScroll = 550;
         }},
        {"check", {390, 25, 410, 31}, [](bool on) { G.InCheckB[0] = on ? 1 : 0; }},
        {"result", {330, 280, 330 + 4 * int(status.size()), 286}, [](bool on) { G.ForceMode = on ? 1 : 0; }},
    };
    // Both screen sizes; the stack is rebuilt for each, so the panel texts are filled again.
    for (uint8_t vid : {0, 1}) {
        ReopenStack(vid);
        FillPanelTexts();
        U.StatusText = status;
        for (const Panel& p : panels) {
            // Frames are taken with the panel off and on, then it is switched off again so the
            // next panel's frames do not carry it.
            p.Show(false);
            const std::vector<uint16_t> without = DrawFrame();
            p.Show(true);
            const std::vector<uint16_t> with = DrawFrame();
            p.Show(false);
            const FrameChange change = CompareFrames(without, with, p.Box);
            // At least one pixel changes inside the box and none outside it.
            EXPECT_GT(change.Inside, 0) << p.Name << " at vid " << int(vid);
            EXPECT_EQ(change.Outside, 0) << p.Name << " at vid " << int(vid);
        }
    }
}

TEST_F(GameViewTest, CheckIsNotShownOnceTheGameIsOver) {
    // Once ForceMode ends the game, the frame with the in-check flag set must equal the frame
    // without it.
    G.ForceMode = 1;
    U.StatusText = "white wins the game with checkmate.";
    G.InCheckB[0] = 0;
    const std::vector<uint16_t> without = DrawFrame();
    G.InCheckB[0] = 1;
    // Confirms that check is still reported, so an unchanged frame means the display suppresses
    // it.
    ASSERT_GT(GetCheckState(), 0);
    EXPECT_TRUE(DrawFrame() == without);
}

TEST_F(GameViewTest, ALongThinkingLineShowsItsFirstFiftyTwoCharacters) {
    for (uint8_t vid : {0, 1}) {
        ReopenStack(vid);
        Game.ShowThinking = 1;
        const std::string line = "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 xxyyyyyyyy"; // 60
        // 52 characters are shown: the full line and its 52-character prefix draw alike, while the
        // 51-character prefix draws differently.
        ASSERT_EQ(line.size(), 60u);
        U.ThinkingLine = line;
        const std::vector<uint16_t> cut = DrawFrame();
        U.ThinkingLine = line.substr(0, 52);
        EXPECT_TRUE(DrawFrame() == cut) << "vid " << int(vid);
        // The 52nd character itself is shown.
        U.ThinkingLine = line.substr(0, 51);
        EXPECT_FALSE(DrawFrame() == cut) << "vid " << int(vid);
    }
}

TEST_F(GameViewTest, TheMoveListScrollIsKeptWithinItsRangeWhenDrawn) {
    FillPanelTexts();
    struct Case {
        uint8_t Shown;
        int16_t Scroll, After;
    };
    // A shown list clamps the scroll to 0 .. 550: -3 becomes 0, 551 and 30000 become 550, 17
    // stays; a hidden list keeps any value, since the clamp happens only when the list is drawn.
    for (const Case& c : {Case{1, -3, 0}, Case{1, 551, 550}, Case{1, 30000, 550}, Case{1, 17, 17},
                          Case{0, -3, -3}, Case{0, 600, 600}}) {
        Game.ShowMoveList = c.Shown;
        Game.MoveListScroll = c.Scroll;
        // Only the side effect on the scroll is wanted; the frame is discarded.
        DrawFrame();
        EXPECT_EQ(Game.MoveListScroll, c.After) << c.Scroll;
    }
    // A list scrolled below 0 looks like the list at 0.
    Game.ShowMoveList = 1;
    Game.MoveListScroll = 0;
    const std::vector<uint16_t> top = DrawFrame();
    // Drawing clamps -40 to 0, so the frame equals the one at the top.
    Game.MoveListScroll = -40;
    EXPECT_TRUE(DrawFrame() == top);
}

TEST_F(GameViewTest, ThePressOnTheEscBoxIsTestedInScreenPixelsAtBothSizes) {
    struct Case {
        int MouseX, MouseY;
        bool Pressed, OpensMenu;
    };
    // The hit area is x 0 .. 32, y 0 .. 6 in screen pixels at both sizes: (32, 6) opens the menu,
    // (33, 3) and (10, 7) do not, and (40, 3) does not although it lies inside the box as drawn at
    // 1024 x 768.
    const Case cases[] = {
        {0, 0, true, true},   {32, 6, true, true},  {10, 3, false, false}, {33, 3, true, false},
        {10, 7, true, false}, {40, 3, true, false}, // inside the drawn box at 1024 x 768
    };
    for (uint8_t vid : {0, 1}) {
        ReopenStack(vid);
        for (const Case& c : cases) {
            // A hit switches to MenuMode, so each case starts again in GameMode.
            Game.ScreenMode = GameMode;
            MoveMouse(c.MouseX, c.MouseY);
            if (c.Pressed) plat::FeedButton(plat::VK_LBUTTON, true);
            // The press reaches DrawPanels through Game.LeftButton, set here from the platform's
            // button state.
            Game.LeftButton = IsLeftButtonPressed();
            DrawPanels();
            EXPECT_EQ(Game.ScreenMode, c.OpensMenu ? MenuMode : GameMode)
                << "vid " << int(vid) << " at " << c.MouseX << ", " << c.MouseY;
            // Release and flush so the press does not carry into the next case.
            if (c.Pressed) plat::FeedButton(plat::VK_LBUTTON, false);
            FlushKeys();
        }
    }
}

} // namespace
