// The menu frame's main page through the real input path on the headless stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game3d/datafile.h"
#include "game3d/game_state.h"
#include "game3d/menu.h"
#include "graphics/scene.h"
#include "graphics/textures.h"
#include "tests/graphics/stack_util.h"

namespace {

struct MenuTest : StackFixture {
    void SetUp() override {
        StackFixture::SetUp();
        ResetGameProgramState();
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
        StackFixture::TearDown();
    }
    void OpenAt(uint8_t vid) {
        FreshState();
        ResetGameProgramState();
        Open(vid);
    }

    // One menu frame as the frame loop runs it: the mouse in layout coordinates, the pass's one
    // reading of the left button, the page, the raw mouse back, the frame presented.
    static void MenuFrame() {
        ReadMouse();
        const int32_t keptX = Screen.MouseX, keptY = Screen.MouseY;
        if (Screen.HighResMode == 1) {
            Screen.MouseX = int32_t(Screen.MouseX / 1.28);
            Screen.MouseY = int32_t(Screen.MouseY / 1.28);
        }
        Game.LeftButton = IsLeftButtonPressed();
        RunMenuScreen();
        Screen.MouseX = keptX;
        Screen.MouseY = keptY;
        PresentFrame();
    }
    // The first screen pixel that the menu frame turns into layout coordinate v.
    static int32_t ScreenPixel(int32_t v) {
        if (Screen.HighResMode == 0) return v;
        for (int32_t s = int32_t(v * 1.28) - 2;; s++)
            if (int32_t(s / 1.28) == v) return s;
    }
    static void MoveTo(int32_t layoutX, int32_t layoutY) {
        plat::FeedMouseMove(ScreenPixel(layoutX), ScreenPixel(layoutY));
        // A fed button event carries the position the platform last took in, so take the move in
        // before a press is fed.
        plat::Point taken;
        plat::GetCursorPos(taken);
    }
    static void Button(bool down) { plat::FeedButton(plat::VK_LBUTTON, down); }
    // A press and release at a layout point, one menu frame each.
    static void ClickAt(int32_t layoutX, int32_t layoutY) {
        MoveTo(layoutX, layoutY);
        Button(true);
        MenuFrame();
        Button(false);
        MenuFrame();
    }
    static int32_t Scaled(int32_t v) { return Screen.HighResMode ? int32_t(v * 1.28) : v; }
    static uint16_t Shown(int32_t layoutX, int32_t layoutY) {
        const plat::PresentedFrame& f = plat::LastPresentedFrame();
        return f.Pixels[size_t(Scaled(layoutY)) * f.Width + Scaled(layoutX)];
    }
    static bool Unchanged() {
        return Game.ScreenMode == MenuMode && Game.NewGameRequested == 0 && Game.MenuPage == 0;
    }
};

TEST_F(MenuTest, EveryMainButtonActsAtItsCentreAtBothSizes) {
    for (uint8_t vid : {0, 1}) {
        for (int k = 0; k < 7; k++) {
            SCOPED_TRACE("vid " + std::to_string(vid) + ", button " + std::to_string(k));
            OpenAt(vid);
            MoveTo(400, 166 + 50 * k);
            Button(true);
            MenuFrame();
            EXPECT_EQ(Game.ClickLatch, 1);
            const uint8_t mode[7] = {GameMode, GameMode, MenuMode, MenuMode, MenuMode, MenuMode, QuitMode};
            EXPECT_EQ(Game.ScreenMode, mode[k]);
            EXPECT_EQ(Game.NewGameRequested, k == 0 ? 1 : 0);
            // Buttons 2..5 open the options, the editor, the save and the help page.
            const uint8_t page[7] = {0, 0, 1, 4, 2, 3, 0};
            EXPECT_EQ(Game.MenuPage, page[k]);
            Button(false);
            MenuFrame();
            EXPECT_EQ(Game.ClickLatch, 0);
            CloseScreen();
        }
    }
}

TEST_F(MenuTest, RegionsAreOpenRectangles) {
    const struct {
        int32_t X, Y;
        bool Acts;
    } cases[] = {{280, 166, false}, {281, 166, true}, {520, 166, false}, {519, 166, true},
                 {400, 150, false}, {400, 151, true}, {400, 182, false}, {400, 181, true},
                 {400, 190, false}, {270, 166, false}};
    for (uint8_t vid : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("vid " + std::to_string(vid) + " at " + std::to_string(c.X) + ", " +
                         std::to_string(c.Y));
            OpenAt(vid);
            ClickAt(c.X, c.Y);
            EXPECT_EQ(Game.NewGameRequested, c.Acts ? 1 : 0);
            EXPECT_EQ(Game.ScreenMode, c.Acts ? GameMode : MenuMode);
            CloseScreen();
        }
    }
}

TEST_F(MenuTest, HeldPressActsOnce) {
    Open(0);
    MoveTo(400, 166);
    Button(true);
    MenuFrame();
    ASSERT_EQ(Game.NewGameRequested, 1);
    // What the frame loop does with it; the button stays down as the menu comes back.
    Game.NewGameRequested = 0;
    Game.ScreenMode = MenuMode;
    for (int frame = 0; frame < 3; frame++) {
        MenuFrame();
        EXPECT_EQ(Game.NewGameRequested, 0) << frame;
        EXPECT_EQ(Game.ClickLatch, 1) << frame;
    }
    Button(false);
    MenuFrame();
    EXPECT_EQ(Game.ClickLatch, 0);
    Button(true);
    MenuFrame();
    EXPECT_EQ(Game.NewGameRequested, 1);
}

TEST_F(MenuTest, TapBetweenTwoFramesActs) {
    // Down and up before the frame reads the button: only the pass's one reading sees the press.
    Open(0);
    MoveTo(400, 216);
    Button(true);
    Button(false);
    MenuFrame();
    EXPECT_EQ(Game.ScreenMode, GameMode);
    EXPECT_EQ(Game.ClickLatch, 1);
    MenuFrame();
    EXPECT_EQ(Game.ClickLatch, 0);
}

TEST_F(MenuTest, PressBegunOutsideDoesNothingWhenSlidOntoAButton) {
    Open(1);
    MoveTo(100, 100); // outside the panel
    Button(true);
    MenuFrame();
    EXPECT_TRUE(Unchanged());
    EXPECT_EQ(Game.ClickLatch, 1);
    MoveTo(400, 466); // "quit the game"
    MenuFrame();
    MenuFrame();
    EXPECT_TRUE(Unchanged());
    Button(false);
    MenuFrame();
    Button(true);
    MenuFrame();
    EXPECT_EQ(Game.ScreenMode, QuitMode);
}

TEST_F(MenuTest, MainPageIsDrawnInsideThePanelOnly) {
    for (uint8_t vid : {0, 1}) {
        SCOPED_TRACE("vid " + std::to_string(vid));
        OpenAt(vid);
        Surface& f = Screen.FrameSurface;
        std::vector<uint16_t> before(size_t(f.Width) * f.Height);
        for (size_t i = 0; i < before.size(); i++) before[i] = uint16_t(i * 7919u);
        std::copy(before.begin(), before.end(), f.Pixels);
        MoveTo(100, 100);
        MenuFrame();

        // The panel's three layers, the inner one under the title's gap.
        EXPECT_EQ(Shown(198, 140), GetPaletteColour(6));
        EXPECT_EQ(Shown(199, 140), GetPaletteColour(8));
        EXPECT_EQ(Shown(205, 140), GetPaletteColour(10));
        EXPECT_EQ(Shown(400, 99), GetPaletteColour(8));
        // Button 1: its frame and its face, left of its text.
        EXPECT_EQ(Shown(280, 215), GetPaletteColour(21));
        EXPECT_EQ(Shown(290, 215), GetPaletteColour(20));
        EXPECT_EQ(Shown(400, 201), GetPaletteColour(21));
        EXPECT_EQ(Shown(290, 190), GetPaletteColour(10));

        // The title and the button texts leave their colours somewhere in their rows.
        const plat::PresentedFrame& shown = plat::LastPresentedFrame();
        auto countIn = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
            int n = 0;
            for (int32_t y = Scaled(y1); y < Scaled(y2); y++)
                for (int32_t x = Scaled(x1); x < Scaled(x2); x++)
                    n += shown.Pixels[size_t(y) * shown.Width + x] == colour;
            return n;
        };
        EXPECT_GT(countIn(200, 104, 600, 120, GetPaletteColour(28)), 20);
        for (int k = 0; k < 7; k++)
            EXPECT_GT(countIn(282, 158 + 50 * k, 518, 176 + 50 * k, GetPaletteColour(26)), 20) << k;

        // Outside the panel the last picture stays (a quad's rows end above its bottom edge, its
        // spans one pixel past its right edge).
        int changed = 0;
        for (int32_t y = 0; y < shown.Height; y++)
            for (int32_t x = 0; x < shown.Width; x++) {
                const bool inside =
                    x >= Scaled(198) && x <= Scaled(602) + 1 && y >= Scaled(98) && y < Scaled(502);
                if (!inside)
                    changed +=
                        shown.Pixels[size_t(y) * shown.Width + x] != before[size_t(y) * shown.Width + x];
            }
        EXPECT_EQ(changed, 0);
        CloseScreen();
    }
}

TEST_F(MenuTest, CheckBoxShowsItsState) {
    for (uint8_t vid : {0, 1}) {
        for (uint8_t set : {0, 1}) {
            SCOPED_TRACE("vid " + std::to_string(vid) + ", set " + std::to_string(set));
            OpenAt(vid);
            DrawCheckBox(360, 234, set);
            PresentFrame();
            EXPECT_EQ(Shown(365, 239), GetPaletteColour(set ? 147 : 2));
            EXPECT_EQ(Shown(360, 239), GetPaletteColour(28));
            EXPECT_EQ(Shown(365, 234), GetPaletteColour(28));
            EXPECT_EQ(Shown(359, 239), 0);
            CloseScreen();
        }
    }
}

} // namespace
