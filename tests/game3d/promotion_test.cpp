// The promotion chooser over a running engine unit and the headless stack, and the coded texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "game3d/coded_text.h"
#include "game3d/datafile.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/game_state.h"
#include "game3d/promotion.h"
#include "graphics/clockface.h"
#include "graphics/font.h"
#include "graphics/pieces.h"
#include "graphics/scene.h"
#include "graphics/textures.h"
#include "tests/graphics/stack_util.h"

namespace {

// Codes 1 to 26 give the letters and 30 to 39 the digits, while 100, 101 and 102 give space,
// period and dash. The other codes tried here (27, 29, 103, 255) all come out as a space. The code
// is streamed as an int so that a failure prints a number, not a raw byte.
TEST(CodedText, CodesGiveTheirCharacters) {
    const struct {
        uint8_t Code;
        char Char;
    } cases[] = {{1, 'a'},   {26, 'z'},  {30, '0'}, {35, '5'}, {39, '9'},  {100, ' '},
                 {101, '.'}, {102, '-'}, {27, ' '}, {29, ' '}, {103, ' '}, {255, ' '}};
    for (const auto& c : cases) EXPECT_EQ(CodeToChar(c.Code), c.Char) << int(c.Code);
}

// The string starts out holding unrelated text, so the size check holds only if BuildTitleText
// leaves exactly 24 characters behind. Every one of them must have a nonzero glyph code.
TEST(CodedText, TitleHasTwentyFourCharactersOfTheFont) {
    std::string title = "left over";
    BuildTitleText(title);
    EXPECT_EQ(title.size(), 24u);
    for (char c : title) EXPECT_NE(GlyphCode(c), 0) << "'" << c << "' in \"" << title << "\"";
}

// A time of day that moves on by a quarter second at every reading, so that the chooser's frames
// see a second pass every four frames.
int64_t VirtualHundredths = 0;
// Added to VirtualHundredths at each reading. The fixture sets it to zero, which freezes the clock
// at 10:00:00.00 until a test raises it.
int64_t HundredthsPerReading = 0;
// Advances first, then wraps at a day of hundredths (24 × 360000) and splits the value into
// fields. For example 3600025 gives 10:00:00.25, and four readings at a step of 25 move Second by
// one.
TimeOfDay SteppingClock() {
    VirtualHundredths += HundredthsPerReading;
    const int64_t t = VirtualHundredths % 8640000;
    TimeOfDay d;
    d.Hour = uint16_t(t / 360000);
    d.Minute = uint16_t(t / 6000 % 60);
    d.Second = uint16_t(t / 100 % 60);
    d.Hundredths = uint16_t(t % 100);
    return d;
}

// Each test runs in a fresh directory named by the process id, holding a copy of the book and a
// one-line config. The engine unit, pieces, scene and data file are set up from scratch, and
// TearDown undoes this in the reverse order.
struct PromotionTest : StackFixture {
    std::filesystem::path Home, Dir;

    void SetUp() override {
        StackFixture::SetUp();
        Home = std::filesystem::current_path();
        Dir = std::filesystem::temp_directory_path() / ("promotion_test_" + std::to_string(getpid()));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        std::filesystem::copy_file(std::filesystem::path(TARVENOX_SOURCE_DIR) / "data" / "Tarvenox.bk",
                                   Dir / "Tarvenox.bk");
        std::ofstream(Dir / "TConfig.txt") << "ht 4\n";
        // The current directory is switched before InitEngine, so relative file names opened from
        // here on resolve inside Dir.
        std::filesystem::current_path(Dir);

        // Ten o'clock with a zero step: time stands still unless a test sets HundredthsPerReading.
        VirtualHundredths = 10 * 360000;
        HundredthsPerReading = 0;
        SetTimeOfDaySource(SteppingClock);
        ResetEngineUnit();
        ASSERT_TRUE(InitEngine());
        PrepareHashTables();
        FillTimeControlTable();
        ResetGameProgramState();
        Pieces = PieceDisplayState();
        Scene = SceneState();
        PrepareSceneStore();
        std::string error;
        ASSERT_TRUE(LoadDataFile((std::string(TARVENOX_SOURCE_DIR) + "/data/T3D.dat").c_str(), error))
            << error;
    }
    void TearDown() override {
        FreeTextures();
        FreeSceneStore();
        Scene = SceneState();
        ResetEngineUnit();
        SetTimeOfDaySource(nullptr);
        // The original directory is restored before Dir is removed, so the process is not left
        // inside a deleted directory.
        std::filesystem::current_path(Home);
        std::filesystem::remove_all(Dir);
        StackFixture::TearDown();
    }

    // The chooser with the script's input; a late close ends a chooser that never chose.
    static uint8_t Choose(const std::string& script) {
        EXPECT_TRUE(plat::LoadInputScript(script + After(400, "close")));
        return ChoosePromotionPiece();
    }
    static uint16_t Shown(int layoutX, int layoutY) {
        const plat::PresentedFrame& f = plat::LastPresentedFrame();
        // Layout coordinates are scaled by 1.28 in high-res mode and truncated, so layout (340,
        // 250) reads screen pixel (435, 320). The pixel is read row by row from the last presented
        // frame.
        const int x = Screen.HighResMode ? int(layoutX * 1.28) : layoutX;
        const int y = Screen.HighResMode ? int(layoutY * 1.28) : layoutY;
        return f.Pixels[size_t(y) * f.Width + x];
    }
};

// A press on the queen box's border chooses nothing. The chooser returns only after the later
// press inside the knight box, which gives 4.
TEST_F(PromotionTest, BorderPressChoosesNothingAndTheKnightBoxGivesFour) {
    Open(0);
    // x = 325 is the queen box's left border.
    plat::FeedMouseMove(325, 270);
    const uint8_t choice = Choose(After(2, "buttondown 1") + After(3, "buttonup 1") +
                                  After(5, "mouse 445 350") + After(7, "buttondown 1"));
    EXPECT_EQ(choice, 4);
    EXPECT_EQ(Game.ClickLatch, 1);
    // The raw mouse is back, and the last frame shows the knight box under the mouse.
    EXPECT_EQ(Screen.MouseX, 445);
    EXPECT_EQ(Screen.MouseY, 350);
    // In the last frame the box under the mouse is filled with colour 24 and the queen box, not
    // under the mouse, with 20. The box's edge is drawn in 21.
    EXPECT_EQ(Shown(420, 330), GetPaletteColour(24)); // knight, inside
    EXPECT_EQ(Shown(330, 245), GetPaletteColour(20)); // queen, inside
    EXPECT_EQ(Shown(415, 330), GetPaletteColour(21)); // knight, border
    EXPECT_EQ(Shown(300, 300), GetPaletteColour(190));
    EXPECT_EQ(Shown(305, 300), GetPaletteColour(187));
}

TEST_F(PromotionTest, HighResolutionMouseIsDividedIntoTheLayout) {
    Open(1);
    // Screen (448, 358) is the layout point (350, 279): the queen.
    plat::FeedMouseMove(448, 358);
    // The layout point decides the box, yet Screen.MouseX/Y and SavedMouseX keep the raw screen
    // value 448 afterwards.
    EXPECT_EQ(Choose(After(2, "buttondown 1")), 1);
    EXPECT_EQ(Screen.MouseX, 448);
    EXPECT_EQ(Screen.MouseY, 358);
    EXPECT_EQ(Game.SavedMouseX, 448);
    // Now the queen box carries colour 24 and the knight box 20, the reverse of the low-resolution
    // test.
    EXPECT_EQ(Shown(340, 250), GetPaletteColour(24));
    EXPECT_EQ(Shown(430, 330), GetPaletteColour(20));
}

TEST_F(PromotionTest, HeldPressOfTheMoveIsNoChoice) {
    Open(0);
    // The press that chose the target is still down, over the queen box.
    plat::FeedMouseMove(350, 270);
    // The held button must first be released (frame 4) before a press can choose, so the queen box
    // under the held press is not taken.
    plat::FeedButton(plat::VK_LBUTTON, true);
    const uint32_t start = plat::PresentedFrameCount();
    const uint8_t choice =
        Choose(After(4, "buttonup 1") + After(5, "mouse 445 270") + After(7, "buttondown 1"));
    EXPECT_EQ(choice, 2);
    // At least seven frames ran, so the chooser kept presenting frames while waiting for the
    // release and the second press.
    EXPECT_GE(plat::PresentedFrameCount() - start, 7u);
}

TEST_F(PromotionTest, SecondsAreChargedToTheUserAndTheDialsMove) {
    Open(0);
    ASSERT_EQ(GetTurnState(), 1);
    PollSecondTick(); // the game's last second was counted before the chooser opened
    // Both dial textures are filled with a marker value, so the later comparison fails unless the
    // chooser redrew them.
    for (int t = 1; t <= 2; t++)
        for (int i = 0; i < TextureTexels; i++) Textures.TextureTable[t][i] = 0x1234;
    const int32_t user = TC.UserElapsed, comp = TC.CompElapsed, left = TC.ClockSeconds;
    // Each reading now moves on a quarter second, so one second passes every four frames. The
    // mouse starts away from the boxes, so nothing is chosen before the scripted press.
    HundredthsPerReading = 25;
    plat::FeedMouseMove(10, 10);
    const uint32_t start = plat::PresentedFrameCount();
    EXPECT_EQ(Choose(After(40, "mouse 440 350") + After(42, "buttondown 1")), 4);
    const int32_t frames = int32_t(plat::PresentedFrameCount() - start);
    // Only the user's elapsed time grows, by about one second per four frames (give or take one
    // for the partial second) and by at least 9 in all. The computer's elapsed time and
    // ClockSeconds stay put.
    EXPECT_NEAR(TC.UserElapsed - user, frames / 4, 1);
    EXPECT_GE(TC.UserElapsed - user, 9);
    EXPECT_EQ(TC.CompElapsed, comp);
    EXPECT_EQ(TC.ClockSeconds, left);

    // Both dials were redrawn for the clocks as they stand now; the user's (white's) hands moved.
    std::vector<uint16_t> shown[3];
    for (int t = 1; t <= 2; t++)
        shown[t].assign(Textures.TextureTable[t], Textures.TextureTable[t] + TextureTexels);
    // Redrawing with the current elapsed times must reproduce what is on the dials, which shows
    // that the chooser's last redraw used the up-to-date clocks.
    DrawClockFaces(TC.UserElapsed, TC.CompElapsed, Pieces.PlaySide);
    for (int t = 1; t <= 2; t++)
        EXPECT_TRUE(std::equal(shown[t].begin(), shown[t].end(), Textures.TextureTable[t]))
            << "texture " << t;
    std::vector<uint16_t> atStart(Textures.TextureTable[2], Textures.TextureTable[2] + TextureTexels);
    // Drawing with the starting times changes texture 2, which shows the hands moved while the
    // chooser ran.
    DrawClockFaces(user, comp, Pieces.PlaySide);
    EXPECT_FALSE(std::equal(atStart.begin(), atStart.end(), Textures.TextureTable[2]));
}

TEST_F(PromotionTest, ClosedWindowEndsTheChooserWithNoPiece) {
    // A closed window must end the chooser in both of its phases: while the move's press is still
    // held and after it was released.
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "button held (first phase)" : "button up (second phase)");
        FreshState();
        Open(0);
        plat::FeedMouseMove(350, 270); // over the queen box
        // ReadMouse takes the fed position into Screen before the button goes down, so the press
        // is held over the queen box.
        ReadMouse();
        if (held) plat::FeedButton(plat::VK_LBUTTON, true);
        const uint32_t start = plat::PresentedFrameCount();
        EXPECT_TRUE(plat::LoadInputScript(After(3, "close")));
        EXPECT_EQ(ChoosePromotionPiece(), 0);
        EXPECT_EQ(Window.QuitRequested, 1);
        // The close at frame 3 ends the chooser within six frames, with no piece (0), the quit
        // request raised and the mouse left at 350.
        EXPECT_LE(plat::PresentedFrameCount() - start, 6u);
        EXPECT_EQ(Screen.MouseX, 350);
        // Closes whatever screen state the chooser left open, so the next iteration's Open starts
        // with no display.
        if (Display.DisplayOpen || Screen.FrameSurface.Allocated) CloseScreen();
    }
}

} // namespace
