// The options, save and help pages in the running program: every region through the real input
// path at both screen sizes, what the pages draw, and the options as the game reads them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "game3d/datafile.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/frame_loop.h"
#include "game3d/game_state.h"
#include "game3d/main_program.h"
#include "graphics/pieces.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/surroundings.h"
#include "platform/platform.h"
#include "tests/game3d/square_points_util.h"
#include "tests/graphics/stack_util.h"

namespace {

namespace fs = std::filesystem;

// ---- The program in the test process ----

// The time of day, moved on by the test (PassStep per pass).
int64_t VirtualNow = 0;
// Hundredths of a second added to the clock by each Pass; 0 keeps time standing.
int64_t PassStep = 0;
TimeOfDay VirtualClock() {
    // The clock wraps every day of 8640000 hundredths; e.g. 10 * 360000 = 3600000 reads as
    // 10:00:00.00.
    const int64_t t = VirtualNow % 8640000;
    TimeOfDay d;
    d.Hour = uint16_t(t / 360000);
    d.Minute = uint16_t(t / 6000 % 60);
    d.Second = uint16_t(t / 100 % 60);
    d.Hundredths = uint16_t(t % 100);
    return d;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // The whole file's bytes as one string; an unreadable file gives an empty string.
    text << in.rdbuf();
    return text.str();
}

bool SameCamera(const Camera& a, const Camera& b) {
    // Every field is compared with ==, so this holds only for cameras copied unchanged, not for
    // recomputed ones.
    return a.CameraX == b.CameraX && a.CameraY == b.CameraY && a.CameraZ == b.CameraZ &&
           a.CameraPitch == b.CameraPitch && a.CameraYaw == b.CameraYaw && a.CameraRoll == b.CameraRoll;
}

struct MenuPagesTest : testing::Test {
    // Home is taken when the fixture is built, before any Launch moves the working directory.
    fs::path Home = fs::current_path(), Dir;
    // Running keeps Close from shutting down a program that was never started or is already
    // closed.
    bool Running = false;

    // A fresh program in a directory of its own, started up to its first pass (the main menu).
    void Launch(uint8_t vid, bool book = true) {
        // Closing first lets a test launch again, e.g. once per screen size.
        Close();
        // The counter gives every launch in this process its own directory.
        static int launches = 0;
        Dir = fs::temp_directory_path() /
              ("menu_pages_test_" + std::to_string(getpid()) + "_" + std::to_string(++launches));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        const fs::path data = fs::path(TARVENOX_SOURCE_DIR) / "data";
        fs::copy_file(data / "T3D.dat", Dir / "T3D.dat");
        // Without the book the computer has to search from the first move.
        if (book) fs::copy_file(data / "Tarvenox.bk", Dir / "Tarvenox.bk");
        // The vid line is written only for the 1024 x 768 mode; Launch then checks that the
        // program took that size.
        std::ofstream(Dir / "TConfig.txt") << "ht 4\n" << (vid == 1 ? "vid 1\n" : "");
        fs::current_path(Dir);

        // The clock starts at 10:00 and stands still until a test sets PassStep.
        VirtualNow = 10 * 360000;
        PassStep = 0;
        // The virtual time source is installed before the engine starts and removed again in
        // Close.
        SetTimeOfDaySource(VirtualClock);
        ResetEngineUnit();
        ASSERT_TRUE(InitEngine());
        // All display and program state is reset before StartUpProgram, so each launch begins from
        // defaults.
        StackFixture::FreshState();
        ResetGameProgramState();
        Pieces = PieceDisplayState();
        Scene = SceneState();
        Surroundings = SurroundingState();
        StartUpProgram();
        Running = true;
        ASSERT_EQ(Screen.HighResMode, vid);
    }
    void Close() {
        if (!Running) return;
        ShutDownProgram();
        ResetEngineUnit();
        plat::ResetPlatform();
        SetTimeOfDaySource(nullptr);
        fs::current_path(Home);
        fs::remove_all(Dir);
        Running = false;
    }
    void TearDown() override { Close(); }

    // ---- Input through the platform, one frame-loop pass at a time ----
    static int32_t ScreenPixel(int32_t layout) {
        // Rounds the scaled value up at 1024 x 768: 400 gives (51200 + 99) / 100 = 512, and 266
        // gives 341 where 1.28 * 266 = 340.48.
        return Screen.HighResMode == 1 ? (128 * layout + 99) / 100 : layout;
    }
    static void MoveTo(int32_t layoutX, int32_t layoutY) {
        plat::FeedMouseMove(ScreenPixel(layoutX), ScreenPixel(layoutY));
        // A button event carries the position the platform last took in.
        plat::Point taken;
        // The position read back is not used; the call is made for its effect on the platform.
        plat::GetCursorPos(taken);
    }
    static void MoveToPixel(int32_t x, int32_t y) {
        plat::FeedMouseMove(x, y);
        plat::Point taken;
        plat::GetCursorPos(taken);
    }
    static void Button(bool down) { plat::FeedButton(plat::VK_LBUTTON, down); }
    static void Pass() {
        // The clock advances before the pass, so the pass sees the new time.
        VirtualNow += PassStep;
        RunFramePass();
    }
    // A press at a layout point and its release, one pass each.
    static void Click(int32_t layoutX, int32_t layoutY) {
        // Press and release fall in separate passes, as a real click would.
        MoveTo(layoutX, layoutY);
        Button(true);
        Pass();
        Button(false);
        Pass();
    }
    static void OpenOptions() {
        // The page is set to the main page directly, so the options button is hit whatever page
        // was open.
        Game.MenuPage = 0;
        Click(400, 266);
        ASSERT_EQ(Game.MenuPage, 1);
    }
    // All three pages share the back button at (400, 476).
    static void BackToMain() { Click(400, 476); }
    // "resume current game": the release pass is the first game frame.
    static void Resume() {
        Click(400, 216);
        ASSERT_EQ(Game.ScreenMode, GameMode);
    }
    // Escape in a game frame: the frame is presented, then the menu opens.
    static void Escape() {
        plat::FeedKey(plat::VK_ESCAPE, true);
        Pass();
        plat::FeedKey(plat::VK_ESCAPE, false);
        ASSERT_EQ(Game.ScreenMode, MenuMode);
    }
    // Checks done after each pass; false when it still fails after limit passes.
    static bool PassesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; i++) {
            Pass();
            if (done()) return true;
        }
        return false;
    }

    // ---- The presented frame ----
    static int32_t Scaled(int32_t layout) {
        // Truncates, unlike ScreenPixel, which rounds up: layout 266 reads pixel 340 but is
        // clicked at 341.
        return Screen.HighResMode == 1 ? int32_t(layout * 1.28) : layout;
    }
    static uint16_t Shown(int32_t layoutX, int32_t layoutY) {
        const plat::PresentedFrame& f = plat::LastPresentedFrame();
        // Row-major index into the last frame the platform was given.
        return f.Pixels[size_t(Scaled(layoutY)) * f.Width + Scaled(layoutX)];
    }
    // Five pixels in from a box's corner, inside the boxes that span ten layout pixels.
    static uint16_t BoxCentre(int32_t boxX, int32_t boxY) { return Shown(boxX + 5, boxY + 5); }
    // Pixels of a colour in a layout rectangle.
    static int CountIn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
        const plat::PresentedFrame& f = plat::LastPresentedFrame();
        int n = 0;
        // Counts over the half-open rectangle [x1, x2) x [y1, y2), scaled to the screen.
        for (int32_t y = Scaled(y1); y < Scaled(y2); y++)
            for (int32_t x = Scaled(x1); x < Scaled(x2); x++)
                n += f.Pixels[size_t(y) * f.Width + x] == colour;
        return n;
    }
};

// ---- The regions ----

// A click at a layout point of a page and what it must have changed; Box, when given, is a check
// box that shows set on the frame after the click.
struct Region {
    // Name is shown in the trace of a failure.
    std::string Name;
    // The menu page that is set before the click.
    uint8_t Page;
    // The layout point that is clicked.
    int16_t X, Y;
    // Sets up a state that the click must change; may be empty.
    std::function<void()> Prepare;
    // True once the click has had its effect; it must be false after Prepare.
    std::function<bool()> Done;
    // Corner of a check box to read after the click; -1 when there is none.
    int16_t BoxX = -1, BoxY = -1;
};

// The box at (x, y) for `value` of a byte option; `also` checks where the option goes.
Region ByteBox(const std::string& name, int16_t x, int16_t y, uint8_t* option, uint8_t value,
               std::function<bool()> also = nullptr, std::function<void()> prepare = nullptr,
               int16_t hitShift = 0) {
    // other is 1 for value 0 and 0 for any other value, so Prepare leaves the option off the
    // clicked value; callers with more than two values replace Prepare.
    const uint8_t other = value == 0 ? 1 : 0;
    // The click lands at the box's centre, moved down by hitShift for boxes hit below where they
    // are drawn.
    return {name,
            1,
            int16_t(x + 5),
            int16_t(y + 5 + hitShift),
            [=] {
                *option = other;
                if (prepare) prepare();
            },
            [=] { return *option == value && (!also || also()); },
            x,
            y};
}

Region TimeRow(int k) {
    // The analysis row sits at (450, 105); every other row k sits at x 470, y 105 + 15k, e.g. row
    // 7 at 210 and row 14 at 315.
    const int16_t y = k == AnalysisRow ? 105 : int16_t(105 + 15 * k);
    const int16_t x = k == AnalysisRow ? 450 : 470;
    return {"time-control row " + std::to_string(k),
            1,
            int16_t(x + 5),
            int16_t(y + 5),
            [=] {
                // Another row is chosen first (13 for row 14, otherwise 14) and the clock is
                // spoilt to 7, so Done shows that the click reset it.
                SelectTimeControlRow(k == 14 ? 13 : 14);
                TC.ClockSeconds = 7;
            },
            [=] {
                // The chosen index, its text, level command and clock start must all come from row
                // k's tables, with the clock reset to that start.
                return TC.TimeControlIndex == k && TC.CurrentTimeControlText == TC.TimeControlDisplay[k] &&
                       TC.CurrentLevelCommand == TC.TimeControlLevel[k] &&
                       TC.ClockInit == TC.TimeControlSeconds[k] && TC.ClockSeconds == TC.ClockInit;
            },
            x,
            y};
}

std::vector<Region> AllRegions() {
    std::vector<Region> r;
    // Makes a Done that checks which menu page is open.
    auto page = [](uint8_t p) { return [p] { return Game.MenuPage == p; }; };
    // The main page's buttons that open pages.
    r.push_back({"main options", 0, 400, 266, nullptr, page(1)});
    r.push_back({"main edit boardposition", 0, 400, 316, nullptr, page(4)});
    r.push_back({"main save", 0, 400, 366, nullptr, page(2)});
    r.push_back({"main help", 0, 400, 416, nullptr, page(3)});

    // Options: the side (a change starts a new game at once, with the computer on the other side).
    r.push_back(ByteBox("white pieces", 310, 108, &Pieces.PlaySide, 0, [] { return G.BoardFlipped == 0; }));
    r.push_back(ByteBox("black pieces", 310, 128, &Pieces.PlaySide, 1, [] { return G.BoardFlipped == 1; }));
    for (uint8_t k = 0; k < 4; k++) {
        // Strength boxes run 14 apart down from y 178; Prepare picks 3 - k so the option always
        // starts on another level, e.g. 3 for box 0.
        Region s = ByteBox("strength " + std::to_string(k), 220, int16_t(178 + 14 * k), &Game.Strength, k);
        s.Prepare = [k] { Game.Strength = uint8_t(3 - k); };
        r.push_back(s);
    }
    for (uint8_t v : {1, 0}) {
        // In each on/off pair the "on" box, 1, is at 360 and "off", 0, at 380.
        r.push_back(ByteBox("realistic " + std::to_string(v), v ? 360 : 380, 234, &Game.RealisticTime, v,
                            [v] { return Cfg.HumanBehaviour == v; }));
        r.push_back(ByteBox("vary " + std::to_string(v), v ? 360 : 380, 270, &Game.VaryRandomize, v,
                            [v] { return Cfg.VaryMoves == v; }));
        r.push_back(ByteBox("thinking " + std::to_string(v), v ? 360 : 380, 298, &Game.ShowThinking, v));
        // Hit two pixels below where it is drawn.
        r.push_back(ByteBox("move list " + std::to_string(v), v ? 360 : 380, 316, &Game.ShowMoveList, v,
                            nullptr, nullptr, 2));
        r.push_back(ByteBox("ponder " + std::to_string(v), v ? 360 : 380, 352, &Game.PonderInUserTime, v));
        r.push_back(ByteBox("log " + std::to_string(v), v ? 360 : 380, 388, &Game.LogToFile, v,
                            [v] { return Cfg.LoggingOn == v && (v == 0 || fs::exists(GameLogFile)); }));
        r.push_back(
            ByteBox("captured " + std::to_string(v), v ? 531 : 551, 472, &Pieces.CapturedNextToBoard, v));
    }
    for (uint8_t v = 0; v < 3; v++) {
        // Boxes 0, 1, 2 at 360, 380, 400 must give the engine a factor of 2, 4 and 6; Prepare
        // moves the menu byte and the engine's style to the next value, so both have to change.
        Region s = ByteBox("speculative " + std::to_string(v), int16_t(360 + 20 * v), 252, &Game.Speculative,
                           v, [v] { return Cfg.SpeculativeFactor == 2 + 2 * v; });
        s.Prepare = [v] {
            Game.Speculative = uint8_t((v + 1) % 3);
            SetSpeculativeStyle(uint8_t(2 + 2 * ((v + 1) % 3)));
        };
        r.push_back(s);
    }
    // The perspective row: a change of view keeps or restores the 3D camera.
    {
        // Going to 3D must bring back the saved 3D camera in place of the odd camera Prepare sets.
        Region to3d = ByteBox("3d", 360, 334, &Scene.Perspective3D, 1,
                              [] { return SameCamera(Scene.View, Game.Saved3DCamera); });
        to3d.Prepare = [] {
            Scene.Perspective3D = 0;
            Scene.View = Camera{1, 2, 3, 4, 5, 6};
        };
        r.push_back(to3d);
        // Going to 2D must save the 3D camera that was in use.
        Region to2d = ByteBox("2d", 380, 334, &Scene.Perspective3D, 0, [] {
            return SameCamera(Game.Saved3DCamera, Camera{7, 8, 9, 10, 11, 12});
        });
        to2d.Prepare = [] {
            Scene.Perspective3D = 1;
            Scene.View = Camera{7, 8, 9, 10, 11, 12};
        };
        r.push_back(to2d);
    }
    // Flipping works in the 2D view.
    for (uint8_t v : {0, 1})
        r.push_back(ByteBox("flip " + std::to_string(v), int16_t(402 + 20 * v), 334, &Pieces.Flip2DBoard, v,
                            nullptr, [] { Scene.Perspective3D = 0; }));
    // The slice count each of the three boxes sets.
    const uint8_t slices[3] = {2, 6, 12};
    for (int k = 0; k < 3; k++) {
        Region s = ByteBox("slices " + std::to_string(slices[k]), int16_t(360 + 20 * k), 370,
                           &Game.SearchSlicesPerFrame, slices[k]);
        // Prepare takes the next value in the cycle, so the click has something to change.
        s.Prepare = [=] { Game.SearchSlicesPerFrame = slices[(k + 1) % 3]; };
        r.push_back(s);
    }
    for (uint8_t v = 0; v < 3; v++) {
        // Done also requires the surrounding to be built, not only chosen.
        Region s = ByteBox("surrounding " + std::to_string(v), int16_t(464 + 40 * v), 375,
                           &Surroundings.Surrounding, v, [v] { return Surroundings.SurroundingBuilt == v; });
        s.Prepare = [v] { Surroundings.Surrounding = uint8_t((v + 1) % 3); };
        r.push_back(s);
    }
    for (uint8_t v = 0; v < 4; v++) {
        Region s =
            ByteBox("board colour " + std::to_string(v), int16_t(464 + 40 * v), 402, &Game.BoardColour, v);
        s.Prepare = [v] { Game.BoardColour = uint8_t((v + 1) % 4); };
        r.push_back(s);
    }
    for (uint8_t v : {0, 1}) {
        r.push_back(ByteBox("white style " + std::to_string(v), int16_t(464 + 40 * v), 429,
                            &Pieces.WhitePieceStyle, v));
        r.push_back(ByteBox("black style " + std::to_string(v), int16_t(544 + 40 * v), 429,
                            &Pieces.BlackPieceStyle, v));
    }
    // The doubles take exactly the box's value.
    for (int k = 0; k < 13; k++)
        r.push_back({"piece scale " + std::to_string(k), 1, int16_t(216 + 16 * k), 450,
                     [k] { Pieces.PieceScale = k == 2 ? 1.5 : 1.0; },
                     [k] { return Pieces.PieceScale == 0.9 + 0.05 * k; }, int16_t(211 + 16 * k), 445});
    // Scale boxes give 0.9 + 0.05k and speed boxes 0.5 + 0.25k; box 2 of each would already hold
    // 1.0, so its Prepare starts from 1.5 or 0.5. Clicks land at 216 + 16k, while boxes are drawn
    // from 211 + 16k.
    for (int k = 0; k < 4; k++)
        r.push_back({"flying speed " + std::to_string(k), 1, int16_t(216 + 16 * k), 477,
                     [k] { Game.FlyingSpeed = k == 2 ? 0.5 : 1.0; },
                     [k] { return Game.FlyingSpeed == 0.5 + 0.25 * k; }, int16_t(211 + 16 * k), 472});
    // The time controls.
    for (int k = 0; k <= AnalysisRow; k++) r.push_back(TimeRow(k));
    // Row 0 is rebuilt for 80 minutes and row 14 chosen, so plus and minus must change row 0
    // without choosing it.
    const auto customAt80 = [] {
        TC.CustomMinutes = 80;
        RebuildCustomRow();
        SelectTimeControlRow(14);
    };
    // Plus at (555, 110) adds two minutes: 82 minutes is 82 * 60 = 4920 seconds, with the level
    // command rebuilt to match.
    r.push_back({"plus", 1, 555, 110, customAt80, [] {
                     return TC.CustomMinutes == 82 && TC.TimeControlDisplay[0] == "4920" &&
                            TC.TimeControlLevel[0] == "level 0 82 0" && TC.TimeControlSeconds[0] == 4920 &&
                            TC.TimeControlIndex == 14;
                 }});
    // Minus at (585, 110) takes two minutes off: 78 * 60 = 4680.
    r.push_back({"minus", 1, 585, 110, customAt80, [] {
                     return TC.CustomMinutes == 78 && TC.TimeControlDisplay[0] == "4680" &&
                            TC.TimeControlLevel[0] == "level 0 78 0" && TC.TimeControlSeconds[0] == 4680 &&
                            TC.TimeControlIndex == 14;
                 }});
    r.push_back({"options back", 1, 400, 476, nullptr, page(0)});

    // Save: each button writes its file and returns to the main page.
    for (int k = 0; k < 5; k++) {
        const std::string file = "game" + std::to_string(k + 1) + ".pgn";
        // Save buttons lie 50 apart from y 186; Prepare deletes the file so only the click can
        // make it.
        r.push_back({"save " + file, 2, 400, int16_t(186 + 50 * k), [file] { fs::remove(file); },
                     [file] { return Game.MenuPage == 0 && fs::exists(file); }});
    }
    r.push_back({"save back", 2, 400, 476, nullptr, page(0)});
    r.push_back({"help back", 3, 400, 476, nullptr, page(0)});
    return r;
}

TEST_F(MenuPagesTest, EveryRegionActsAtItsCentreAtBothSizes) {
    // Each region is tried in order in one running program per size, so a region may start from
    // the state the previous one left.
    const std::vector<Region> regions = AllRegions();
    for (uint8_t vid : {0, 1}) {
        Launch(vid);
        for (const Region& r : regions) {
            SCOPED_TRACE("vid " + std::to_string(vid) + ": " + r.Name);
            Game.MenuPage = r.Page;
            // After Prepare, one pass draws the prepared state before the click.
            if (r.Prepare) r.Prepare();
            Pass(); // the prepared state on the screen
            // Done must be false here, so its truth after the click is the click's doing.
            ASSERT_FALSE(r.Done()) << "nothing to change";
            Click(r.X, r.Y);
            EXPECT_TRUE(r.Done());
            EXPECT_EQ(Game.ScreenMode, MenuMode);
            // The latch is clear after the release.
            EXPECT_EQ(Game.ClickLatch, 0);
            // Palette 147 is the face of a set box.
            if (r.BoxX >= 0) { EXPECT_EQ(BoxCentre(r.BoxX, r.BoxY), GetPaletteColour(147)); }
        }
    }
}

TEST_F(MenuPagesTest, EdgesDoNothingAndOnePressActsOnce) {
    for (uint8_t vid : {0, 1}) {
        SCOPED_TRACE("vid " + std::to_string(vid));
        Launch(vid);
        OpenOptions();
        // The expert box at (220, 192): open, so its edge pixels are outside.
        const struct {
            int16_t X, Y;
            bool Acts;
        } strength[] = {{220, 197, false}, {221, 197, true}, {230, 197, false}, {229, 197, true},
                        {225, 192, false}, {225, 193, true}, {225, 202, false}, {225, 201, true}};
        // The box is hit only strictly inside its edges: x 221 .. 229 and y 193 .. 201 act, 220,
        // 230, 192 and 202 do not.
        for (const auto& c : strength) {
            Game.Strength = 0;
            Click(c.X, c.Y);
            EXPECT_EQ(Game.Strength, c.Acts ? 1 : 0) << c.X << ", " << c.Y;
        }
        // The move-list boxes: drawn from 316, hit from 318.
        const struct {
            int16_t Y;
            bool Acts;
        } moveList[] = {{317, false}, {318, false}, {319, true}, {327, true}, {328, false}};
        // Only y 319 .. 327 act; 317, 318 and 328 do not.
        for (const auto& c : moveList) {
            Game.ShowMoveList = 0;
            Click(365, c.Y);
            EXPECT_EQ(Game.ShowMoveList, c.Acts ? 1 : 0) << c.Y;
        }
        // A save button: 280 < x < 520, 170 < y < 202.
        Game.MenuPage = 2;
        // Clicks on the edges x = 280, y = 170 and y = 202 leave no file and keep the save page
        // open; y = 171 saves and returns to the main page.
        Click(280, 186);
        Click(400, 170);
        Click(400, 202);
        EXPECT_FALSE(fs::exists("game1.pgn"));
        EXPECT_EQ(Game.MenuPage, 2);
        Click(400, 171);
        EXPECT_TRUE(fs::exists("game1.pgn"));
        EXPECT_EQ(Game.MenuPage, 0);

        // A held press on "+" acts once.
        OpenOptions();
        // Three passes with the button held still add two minutes only once.
        const int16_t minutes = TC.CustomMinutes;
        MoveTo(555, 110);
        Button(true);
        for (int i = 0; i < 3; i++) Pass();
        EXPECT_EQ(TC.CustomMinutes, minutes + 2);
        Button(false);
        Pass();
        // A press begun outside every region does nothing when slid onto a box.
        MoveTo(100, 100);
        Button(true);
        Pass();
        // A press begun away from every region sets the latch, and the later slide onto "+"
        // changes nothing.
        EXPECT_EQ(Game.ClickLatch, 1);
        MoveTo(555, 110);
        Pass();
        Pass();
        EXPECT_EQ(TC.CustomMinutes, minutes + 2);
        Button(false);
        Pass();
        Button(true);
        Pass();
        // After a release a fresh press on "+" acts again.
        EXPECT_EQ(TC.CustomMinutes, minutes + 4);
        Button(false);
        Pass();
    }
}

// ---- What the pages draw ----

TEST_F(MenuPagesTest, OptionsPageShowsTheDefaultsOverTheLastGameFrame) {
    for (uint8_t vid : {0, 1}) {
        SCOPED_TRACE("vid " + std::to_string(vid));
        Launch(vid);
        Resume();
        Escape();
        // A copy of the last game frame, kept for comparison after the pages have been drawn.
        const plat::PresentedFrame gameFrame = plat::LastPresentedFrame();
        OpenOptions();

        // Each box with whether it shows set by default: a set box's centre is palette 147 and an
        // unset one 2.
        const struct {
            int16_t X, Y;
            bool Set;
        } boxes[] = {
            {310, 108, true},  {310, 128, false}, {220, 178, true},  {220, 192, false}, {220, 220, false},
            {360, 234, false}, {380, 234, true},  {360, 252, true},  {380, 252, false}, {400, 252, false},
            {360, 270, false}, {380, 270, true},  {360, 298, false}, {380, 298, true},  {360, 316, false},
            {380, 316, true},  {360, 334, true},  {380, 334, false}, {402, 334, false}, {422, 334, false},
            {360, 352, false}, {380, 352, true},  {360, 370, true},  {380, 370, false}, {400, 370, false},
            {360, 388, false}, {380, 388, true},  {211, 445, false}, {243, 445, true},  {259, 445, false},
            {403, 445, false}, {211, 472, false}, {243, 472, true},  {259, 472, false}, {464, 375, true},
            {504, 375, false}, {464, 402, false}, {504, 402, true},  {584, 402, false}, {464, 429, true},
            {504, 429, false}, {544, 429, true},  {584, 429, false}, {531, 472, true},  {551, 472, false},
            {450, 105, false}, {470, 105, false}, {470, 315, true},  {470, 300, false}, {470, 345, false},
            {550, 105, false}, {580, 105, false},
        };
        for (const auto& b : boxes) {
            EXPECT_EQ(BoxCentre(b.X, b.Y), GetPaletteColour(b.Set ? 147 : 2)) << b.X << ", " << b.Y;
            // Five pixels down the box's left edge is palette 28.
            EXPECT_EQ(Shown(b.X, b.Y + 5), GetPaletteColour(28)) << b.X << ", " << b.Y;
        }
        // The texts of both columns and the back button's.
        EXPECT_GT(CountIn(210, 110, 300, 116, GetPaletteColour(28)), 20);
        EXPECT_GT(CountIn(490, 332, 570, 338, GetPaletteColour(28)), 20); // "game in 5 minutes"
        EXPECT_GT(CountIn(525, 107, 540, 113, GetPaletteColour(28)), 5);  // "80"
        EXPECT_GT(CountIn(282, 468, 518, 486, GetPaletteColour(26)), 20);

        // Outside the panel the game frame stays, under the save and help pages too.
        for (uint8_t page : {1, 2, 3}) {
            Game.MenuPage = page;
            Pass();
            const plat::PresentedFrame& shown = plat::LastPresentedFrame();
            ASSERT_EQ(shown.Pixels.size(), gameFrame.Pixels.size());
            int changed = 0;
            for (int32_t y = 0; y < shown.Height; y++)
                for (int32_t x = 0; x < shown.Width; x++) {
                    const bool inside =
                        x >= Scaled(198) && x <= Scaled(602) + 1 && y >= Scaled(98) && y < Scaled(502);
                    const size_t i = size_t(y) * shown.Width + x;
                    if (!inside) changed += shown.Pixels[i] != gameFrame.Pixels[i];
                }
            EXPECT_EQ(changed, 0) << int(page);
        }
    }
}

TEST_F(MenuPagesTest, FlipRowWorksOnlyInTheTwoDView) {
    for (uint8_t vid : {0, 1}) {
        SCOPED_TRACE("vid " + std::to_string(vid));
        Launch(vid);
        OpenOptions();
        Pieces.Flip2DBoard = 1;
        Pass();
        // In 3D the flip row is drawn in palette 20 rather than 28 and neither box shows set.
        EXPECT_GT(CountIn(401, 326, 450, 333, GetPaletteColour(20)), 10);
        EXPECT_EQ(CountIn(401, 326, 450, 333, GetPaletteColour(28)), 0);
        EXPECT_EQ(BoxCentre(402, 334), GetPaletteColour(2));
        EXPECT_EQ(BoxCentre(422, 334), GetPaletteColour(2));
        // (407, 339) is the first flip box; in 3D the click leaves the flag at 1.
        Click(407, 339);
        EXPECT_EQ(Pieces.Flip2DBoard, 1);

        // In 2D the row switches to palette 28 and the box for the current flag shows set.
        Click(385, 339); // 2d
        EXPECT_EQ(Scene.Perspective3D, 0);
        EXPECT_GT(CountIn(401, 326, 450, 333, GetPaletteColour(28)), 10);
        EXPECT_EQ(CountIn(401, 326, 450, 333, GetPaletteColour(20)), 0);
        EXPECT_EQ(BoxCentre(422, 334), GetPaletteColour(147));
        Click(407, 339);
        EXPECT_EQ(Pieces.Flip2DBoard, 0);
        EXPECT_EQ(BoxCentre(402, 334), GetPaletteColour(147));
    }
}

TEST_F(MenuPagesTest, PagesOpenInTheSameFrameAndReturnOnTheNext) {
    Launch(0);
    // Each page with a pixel of its own where the main page shows its panel.
    const struct {
        int16_t ButtonY;
        uint8_t Page;
        int16_t X, Y;
        uint8_t Colour;
    } pages[] = {{266, 1, 315, 113, 147}, {366, 2, 290, 190, 20}, {416, 3, 285, 165, 10}};
    for (const auto& p : pages) {
        SCOPED_TRACE(int(p.Page));
        MoveTo(400, p.ButtonY);
        Button(true);
        // The page opens during the press pass and its pixel shows in that same frame.
        Pass();
        EXPECT_EQ(Game.MenuPage, p.Page);
        EXPECT_EQ(Shown(p.X, p.Y), GetPaletteColour(p.Colour));
        Button(false);
        Pass();
        MoveTo(400, 476);
        Button(true);
        // Back sets the main page during the press, but this frame still shows the page; the main
        // page is drawn on the release pass.
        Pass();
        EXPECT_EQ(Game.MenuPage, 0);
        EXPECT_EQ(Shown(p.X, p.Y), GetPaletteColour(p.Colour)); // still the page
        Button(false);
        Pass();
        EXPECT_NE(Shown(p.X, p.Y), GetPaletteColour(p.Colour));
    }
    // The help page: a line at each of its rows, nothing in the gaps between the paragraphs.
    Click(400, 416);
    // Help rows are ten layout pixels apart, in paragraphs.
    for (int16_t y : {180, 190, 200, 210, 230, 240, 250, 260, 280, 290, 300, 310,
                      320, 330, 340, 360, 370, 380, 390, 400, 410, 420, 440})
        EXPECT_GT(CountIn(210, y, 590, y + 6, GetPaletteColour(28)), 10) << y;
    // The gaps between paragraphs show no text colour.
    for (int16_t y : {217, 267, 347, 427, 447})
        EXPECT_EQ(CountIn(210, y, 590, y + 10, GetPaletteColour(28)), 0) << y;
    // The main page leaves the first line's row to the panel.
    BackToMain();
    EXPECT_EQ(CountIn(210, 183, 590, 186, GetPaletteColour(28)), 0);
}

TEST_F(MenuPagesTest, NoSliceRunsAndNoSecondIsChargedWhileAPageIsOpen) {
    Launch(0);
    OpenOptions();
    Click(315, 133); // black: a new game with the computer to move
    ASSERT_EQ(GetTurnState(), 0);
    const int64_t nodes = Sr.NodeCount;
    PassStep = 100; // a second per pass
    for (uint8_t page : {1, 2, 3}) {
        Game.MenuPage = page;
        MoveTo(100, 100);
        for (int i = 0; i < 5; i++) Pass();
    }
    // Fifteen passes of one second each on the pages: no move is made, no node searched, neither
    // side charged, and the clock still reads 600.
    EXPECT_EQ(G.HalfMoveCount, 0);
    EXPECT_EQ(Sr.NodeCount, nodes);
    EXPECT_EQ(TC.CompElapsed, 0);
    EXPECT_EQ(TC.UserElapsed, 0);
    EXPECT_EQ(TC.ClockSeconds, 600);
    // In the game the computer plays at once.
    Game.MenuPage = 0;
    Resume();
    // Back in the game the computer makes its first move within 50 passes.
    EXPECT_TRUE(PassesUntil([] { return G.HalfMoveCount == 1; }, 50));
}

// ---- The options reach their readers ----

TEST_F(MenuPagesTest, SettersReachTheEngine) {
    Launch(0);
    OpenOptions();
    Click(365, 239); // realistic on
    Click(405, 257); // super
    Click(365, 275); // vary on
    Click(365, 393); // log on
    BackToMain();
    Resume();
    EXPECT_EQ(Cfg.HumanBehaviour, 1);
    // The engine values are read after the resumed frame: super gives 6, risky 4 and normal 2.
    EXPECT_EQ(Cfg.SpeculativeFactor, 6);
    EXPECT_EQ(Cfg.VaryMoves, 1);
    EXPECT_EQ(Cfg.LoggingOn, 1);
    Escape();
    OpenOptions();
    Click(385, 239);
    Click(385, 257); // risky
    Click(385, 275);
    Click(385, 393);
    BackToMain();
    Resume();
    EXPECT_EQ(Cfg.HumanBehaviour, 0);
    EXPECT_EQ(Cfg.SpeculativeFactor, 4);
    EXPECT_EQ(Cfg.VaryMoves, 0);
    EXPECT_EQ(Cfg.LoggingOn, 0);
    Escape();
    OpenOptions();
    Click(365, 257); // normal
    // The factor changes in the menu frame itself, before any resume.
    EXPECT_EQ(Cfg.SpeculativeFactor, 2);
}

TEST_F(MenuPagesTest, NoviceDetunesTheComputersSlices) {
    Launch(0);
    OpenOptions();
    Click(315, 133); // black: the computer is to move
    // (225, 225) is the centre of the fourth strength box, at y 220.
    Click(225, 225); // novice
    BackToMain();
    ASSERT_EQ(GetTurnState(), 0);
    Resume();
    // The detuned values are read only after the resumed game frame.
    EXPECT_EQ(Cfg.StrengthLevel, 3);
    EXPECT_EQ(Cfg.SliceBudget, 499);
}

TEST_F(MenuPagesTest, PonderRunsOnTheUsersTimeAfterASearchedMove) {
    Launch(0, false); // no book: the computer searches and expects a reply
    OpenOptions();
    Click(315, 133); // black
    Click(365, 357); // ponder on
    // Chooses the time-control row at y 345.
    Click(475, 350); // game in 3 minutes, a short first move
    BackToMain();
    Resume();
    PassStep = 20;
    // Passes of 0.2 seconds until the computer has moved and the user is to move, at most 400 of
    // them.
    ASSERT_TRUE(PassesUntil([] { return GetTurnState() == 1; }, 400));
    ASSERT_NE(U.PonderMove.From, 0);
    // One more pass to start pondering on the expected reply.
    Pass();
    EXPECT_EQ(U.PonderActive, 1);
}

TEST_F(MenuPagesTest, ThinkingPanelAndMoveListAppear) {
    Launch(0);
    MoveTo(400, 216);
    Resume();
    // Inside the thinking panel, its border, the move list's frame line and header bar.
    const struct {
        int16_t X, Y;
        uint8_t Colour;
    } pixels[] = {{463, 568, 25}, {14, 550, 18}, {690, 100, 20}, {783, 27, 10}};
    // Before either option is switched on, none of the four pixels has its panel's colour.
    for (const auto& p : pixels) EXPECT_NE(Shown(p.X, p.Y), GetPaletteColour(p.Colour)) << p.X;
    Escape();
    OpenOptions();
    Click(365, 303);
    Click(365, 323);
    BackToMain();
    Resume();
    // After thinking (365, 303) and move list (365, 323) are switched on, each pixel has its
    // colour.
    for (const auto& p : pixels) EXPECT_EQ(Shown(p.X, p.Y), GetPaletteColour(p.Colour)) << p.X;
}

TEST_F(MenuPagesTest, BoardColoursShowInTheTwoDView) {
    Launch(0);
    OpenOptions();
    Click(385, 339); // 2d
    const struct {
        uint16_t Light, Dark;
    } colours[4] = {{GetPaletteColour(15), GetPaletteColour(2)},
                    {uint16_t(PackRgb565(28, 43, 8)), uint16_t(PackRgb565(10, 10, 1))},
                    {GetPaletteColour(78), GetPaletteColour(74)},
                    {GetPaletteColour(104), GetPaletteColour(96)}};
    // Two empty squares side by side: SceneSquare 27 (i + j even, dark) and 28 (odd, light).
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        OpenOptions();
        // Board-colour boxes sit 40 apart from x 464; each click adds 5.
        Click(469 + 40 * k, 407);
        BackToMain();
        Resume();
        MoveToPixel(0, Screen.ScreenHeight - 1); // off the board: no hover colour
        Pass();
        Pass();
        ASSERT_EQ(Screen.PickedSquare, 70);
        int32_t points[64][2];
        // Screen points of every square, where the two square colours are read.
        ASSERT_TRUE(FindSquarePoints(points));
        const plat::PresentedFrame& f = plat::LastPresentedFrame();
        EXPECT_EQ(f.Pixels[size_t(points[27][1]) * f.Width + points[27][0]], colours[k].Dark);
        EXPECT_EQ(f.Pixels[size_t(points[28][1]) * f.Width + points[28][0]], colours[k].Light);
        Escape();
    }
}

TEST_F(MenuPagesTest, TwoDViewAndItsCamera) {
    Launch(0);
    Resume();
    // Fly a little so that the camera in use is no preset.
    plat::FeedKey(plat::VK_UP, true);
    Pass();
    Pass();
    plat::FeedKey(plat::VK_UP, false);
    Escape();
    // The flown camera differs from the preset, so its return can be told apart.
    const Camera flown = Scene.View;
    ASSERT_FALSE(SameCamera(flown, WhiteSideCamera));

    OpenOptions();
    Click(385, 339); // 2d
    BackToMain();
    Resume();
    // 2D sets five fields and keeps the flown camera's roll.
    EXPECT_TRUE(SameCamera(Scene.View, Camera{500, -1465, 500, 270, 180, flown.CameraRoll}));
    Escape();
    OpenOptions();
    Click(427, 339); // flipped
    BackToMain();
    Resume();
    // The flipped board turns the 2D view to yaw 0.
    EXPECT_EQ(Scene.View.CameraYaw, 0);
    Escape();

    // 2d again keeps the camera saved before the first 2d; 3d brings it back.
    OpenOptions();
    // A second 2D click keeps the 3D camera saved by the first, and 3D then restores the flown
    // camera exactly.
    Click(385, 339);
    Click(365, 339);
    EXPECT_EQ(Scene.Perspective3D, 1);
    EXPECT_TRUE(SameCamera(Scene.View, flown));
}

TEST_F(MenuPagesTest, SurroundingIsBuiltInTheMenuFrame) {
    Launch(0);
    OpenOptions();
    // The order 1, 2, 0 ends with no surrounding, so the last round shows its first face switched
    // off.
    for (uint8_t v : {1, 2, 0}) {
        Click(469 + 40 * v, 380);
        EXPECT_EQ(Game.ScreenMode, MenuMode);
        EXPECT_EQ(Surroundings.Surrounding, v);
        EXPECT_EQ(Surroundings.SurroundingBuilt, v);
        // The surrounding's first face is active only for a non-zero choice, all within the menu
        // frame.
        EXPECT_EQ(IsFaceActive(Scene.SurroundingsStart), v != 0) << int(v);
    }
}

// The placed piece faces, as the game frame after "resume current game" sees them.
struct PlacedFaces {
    // Twelve world values per face for each dynamic face.
    std::vector<int16_t> Geometry;
    std::vector<uint16_t> Colours;
    int32_t Cursor;
};
PlacedFaces Placed() {
    PlacedFaces p;
    // Covers every face from DynamicFirst to DynamicLast inclusive.
    for (int f = DynamicFirst; f <= DynamicLast; f++) {
        for (int a = 0; a < 12; a++) p.Geometry.push_back(Scene.Faces.World[a][f]);
        p.Colours.push_back(Scene.Faces.FaceColour[f]);
    }
    // The face cursor after placing, which grows with the number of faces placed.
    p.Cursor = Scene.PieceFaceCursor;
    return p;
}

TEST_F(MenuPagesTest, PieceOptionsChangeThePlacedFaces) {
    Launch(0);
    // One piece of the computer's taken, so that the captured row has something to show.
    Pieces.CapturedByUser[0] = 1;
    Pieces.CapturedByUserCount = 1;
    Resume();
    PlacedFaces before = Placed();

    Escape();
    OpenOptions();
    // The last scale box, 1.5, reshapes the faces without changing how many are placed.
    Click(408, 450); // 150
    BackToMain();
    Resume();
    PlacedFaces after = Placed();
    EXPECT_NE(after.Geometry, before.Geometry);
    EXPECT_EQ(after.Cursor, before.Cursor);

    for (int16_t x : {509, 589}) { // white pieces "white", black pieces "light"
        SCOPED_TRACE(x);
        before = after;
        Escape();
        OpenOptions();
        Click(x, 434);
        BackToMain();
        Resume();
        after = Placed();
        // A style changes the colours but not the shapes.
        EXPECT_EQ(after.Geometry, before.Geometry);
        EXPECT_NE(after.Colours, before.Colours);
    }

    before = after;
    Escape();
    OpenOptions();
    Click(556, 477); // captured pieces off
    BackToMain();
    Resume();
    // With captured pieces off, fewer faces are placed, so the cursor ends lower.
    EXPECT_LT(Placed().Cursor, before.Cursor);
}

TEST_F(MenuPagesTest, FlyingSpeedFiftyMovesTwoUnitsPerFrame) {
    Launch(0);
    OpenOptions();
    // The first speed box, 0.5; flying moves 4 * 0.5 = 2 units a frame.
    Click(216, 477);
    BackToMain();
    Resume();
    plat::FeedKey(plat::VK_UP, true);
    for (int frame = 0; frame < 3; frame++) {
        const Camera a = Scene.View;
        Pass();
        const Camera& b = Scene.View;
        // Distance moved in one pass, over all three axes.
        const double d = std::sqrt((b.CameraX - a.CameraX) * (b.CameraX - a.CameraX) +
                                   (b.CameraY - a.CameraY) * (b.CameraY - a.CameraY) +
                                   (b.CameraZ - a.CameraZ) * (b.CameraZ - a.CameraZ));
        EXPECT_NEAR(d, 2.0, 0.01) << frame;
    }
    plat::FeedKey(plat::VK_UP, false);
}

TEST_F(MenuPagesTest, BlackPiecesStartANewGameAtOnce) {
    Launch(0);
    OpenOptions();
    Click(315, 133);
    EXPECT_EQ(Game.ScreenMode, MenuMode);
    EXPECT_EQ(Pieces.PlaySide, 1);
    // The new game starts in the menu frame itself, leaving no request for a later frame.
    EXPECT_EQ(Game.NewGameRequested, 0);
    EXPECT_EQ(G.BoardFlipped, 1); // the computer plays White
    EXPECT_EQ(GetTurnState(), 0);
    EXPECT_TRUE(SameCamera(Scene.View, BlackSideCamera));
    EXPECT_TRUE(SameCamera(Game.Saved3DCamera, BlackSideCamera));

    // The box already set requests nothing.
    Scene.View = Camera{1, 2, 3, 4, 5, 6};
    TC.UserElapsed = 5;
    // A click on the box already set leaves camera and clock as they were.
    Click(315, 133);
    EXPECT_TRUE(SameCamera(Scene.View, Camera{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(TC.UserElapsed, 5);
    Scene.View = BlackSideCamera;

    BackToMain();
    Resume();
    PassStep = 20;
    // Passes of 0.2 seconds until the computer makes its first move, at most 50.
    ASSERT_TRUE(PassesUntil([] { return G.HalfMoveCount == 1; }, 50));
    EXPECT_EQ(GetTurnState(), 1);
    std::string first;
    GetMoveText(first, 0);
    EXPECT_FALSE(first.empty());
}

// ---- Time controls ----

TEST_F(MenuPagesTest, CustomRowIsRebuiltNotChosenAndStaysInItsBounds) {
    Launch(0);
    OpenOptions();
    // Row 0 as built at start-up: 80 minutes, 4800 seconds.
    Click(475, 110); // row 0 as it is: 80 minutes
    ASSERT_EQ(TC.TimeControlIndex, 0);
    ASSERT_EQ(TC.CurrentTimeControlText, "4800");
    // Plus rebuilds row 0's text, but the time control in use stays at 4800 seconds and 80 minutes
    // until row 0 is chosen again.
    Click(555, 110);
    EXPECT_EQ(TC.TimeControlDisplay[0], "4920");
    EXPECT_EQ(TC.CurrentTimeControlText, "4800");
    EXPECT_EQ(TC.ClockInit, 4800);
    EXPECT_EQ(Tm.BaseMinutes, 80);
    EXPECT_EQ(BoxCentre(550, 105), GetPaletteColour(2));
    EXPECT_GT(CountIn(525, 107, 540, 113, GetPaletteColour(28)), 5);
    Click(475, 110);
    EXPECT_EQ(TC.CurrentTimeControlText, "4920");
    EXPECT_EQ(TC.CurrentLevelCommand, "level 0 82 0");
    EXPECT_EQ(TC.ClockSeconds, 4920);
    EXPECT_EQ(Tm.BaseMinutes, 82);

    // The custom minutes stop at 2: from 4, two minus clicks give 2, then nothing, shown as 2 * 60
    // = 120.
    TC.CustomMinutes = 4;
    Click(585, 110);
    Click(585, 110);
    EXPECT_EQ(TC.CustomMinutes, 2);
    EXPECT_EQ(TC.TimeControlDisplay[0], "120");
    // The custom minutes stop at 546: 544 + 2 = 546, and the second plus adds nothing; 546 * 60 =
    // 32760.
    TC.CustomMinutes = 544;
    Click(555, 110);
    Click(555, 110);
    EXPECT_EQ(TC.CustomMinutes, 546);
    EXPECT_EQ(TC.TimeControlSeconds[0], 32760);
    EXPECT_EQ(TC.TimeControlLevel[0], "level 0 546 0");
}

TEST_F(MenuPagesTest, ChoosingARowOnTheComputersTurnRecomputesItsBudget) {
    Launch(0);
    OpenOptions();
    Click(315, 133); // black: the computer is to move
    ASSERT_EQ(GetTurnState(), 0);
    EXPECT_EQ(Tm.MoveTimeTarget, 1192); // row 14: 600 seconds
    Click(475, 215);                    // row 7, 40 moves in 5 minutes
    // Row 7 gives (30000 - 400) / 40 = 740 at once, since the computer is to move.
    EXPECT_EQ(Tm.MoveTimeTarget, (300 * 100 - 400) / 40);
    // On the user's turn the budget waits for the user's move.
    Click(315, 113); // white: a new game, the user to move
    ASSERT_EQ(GetTurnState(), 1);
    const int64_t target = Tm.MoveTimeTarget;
    Click(475, 230); // row 8
    EXPECT_EQ(TC.TimeControlIndex, 8);
    // The row is chosen, but the budget is left untouched until the user moves.
    EXPECT_EQ(Tm.MoveTimeTarget, target);
}

// ---- Saving and the log ----

// pgn-extract's reading of a file: the games it found and whether it complained.
struct PgnReading {
    // -1 means pgn-extract was not run.
    int Games = -1;
    std::string Errors;
};
PgnReading ReadWithPgnExtract(const std::string& path) {
    PgnReading r;
    const char* tool = "/usr/games/pgn-extract";
    // Without an executable pgn-extract the result stays at -1 and the caller skips.
    if (access(tool, X_OK) != 0) return r;
    const std::string command =
        std::string(tool) + " -s -o extracted.pgn '" + path + "' 2> extract_errors.txt > /dev/null";
    if (std::system(command.c_str()) == -1) return r;
    r.Errors = ReadWhole("extract_errors.txt");
    std::istringstream lines(ReadWhole("extracted.pgn"));
    r.Games = 0;
    // One game per line that begins with "[Event ".
    for (std::string line; std::getline(lines, line);) r.Games += line.rfind("[Event ", 0) == 0;
    fs::remove("extracted.pgn");
    fs::remove("extract_errors.txt");
    return r;
}

TEST_F(MenuPagesTest, EverySlotWritesItsFileWithTheTimeControl) {
    Launch(0);
    OpenOptions();
    Click(315, 133); // black: the computer opens the game
    BackToMain();
    Resume();
    PassStep = 20;
    ASSERT_TRUE(PassesUntil([] { return G.HalfMoveCount == 1; }, 50));
    Escape();
    std::string firstMove;
    GetMoveText(firstMove, 0);

    // Every slot is written over a file with old contents, so the save must replace it, not append
    // to it.
    for (int k = 0; k < 5; k++) {
        const std::string file = "game" + std::to_string(k + 1) + ".pgn";
        SCOPED_TRACE(file);
        // The old contents must be gone after the save.
        std::ofstream(file) << "old contents\n";
        Click(400, 366); // the save page
        ASSERT_EQ(Game.MenuPage, 2);
        MoveTo(400, 186 + 50 * k);
        Button(true);
        Pass();
        EXPECT_EQ(Game.MenuPage, 0);
        // The save page stays on this frame; the main page (button 0's face) shows on the next.
        EXPECT_EQ(Shown(290, 160), GetPaletteColour(10));
        Button(false);
        Pass();
        EXPECT_EQ(Shown(290, 160), GetPaletteColour(20));

        const std::string text = ReadWhole(file);
        EXPECT_EQ(text.find("old contents"), std::string::npos);
        // The default time control of 600 seconds appears in the tags.
        EXPECT_NE(text.find("[Timecontrol \"600\"]\n"), std::string::npos) << text;
        EXPECT_NE(text.find("[White \"Tarvenox-3D 2.4\"]\n"), std::string::npos) << text;
        EXPECT_NE(text.find("1. " + firstMove + " "), std::string::npos) << text;
        const PgnReading reading = ReadWithPgnExtract(file);
        // Without the tool the test is skipped from here, including the remaining slots and the
        // analysis check.
        if (reading.Games < 0) GTEST_SKIP() << "pgn-extract is not installed";
        EXPECT_EQ(reading.Games, 1);
        EXPECT_EQ(reading.Errors, "");
    }

    OpenOptions();
    // The analysis row at (455, 110) is saved as "analysis".
    Click(455, 110); // inf
    BackToMain();
    Click(400, 366);
    Click(400, 186);
    EXPECT_NE(ReadWhole("game1.pgn").find("[Timecontrol \"analysis\"]\n"), std::string::npos);
}

TEST_F(MenuPagesTest, LogOnCreatesTheLogAndOffThenOnStartsItAnew) {
    Launch(0);
    OpenOptions();
    // The log's first two lines, expected exactly as the program writes them.
    const std::string header =
        "Tarvenox-3D 2.4 By Quendrick" + std::string(18, ' ') + "Log-file\n" + std::string(55, '-') + "\n";
    Click(365, 393);
    EXPECT_EQ(Game.LogToFile, 1);
    EXPECT_EQ(ReadWhole(GameLogFile), header);
    // A line appended by hand shows whether later clicks keep the file or write it anew.
    std::ofstream(GameLogFile, std::ios::app) << "kept line\n";
    // A second "on" keeps the log that is being written.
    Click(365, 393);
    EXPECT_EQ(ReadWhole(GameLogFile), header + "kept line\n");
    // Off keeps the file as it was.
    Click(385, 393);
    EXPECT_EQ(Game.LogToFile, 0);
    EXPECT_EQ(Cfg.LoggingOn, 0);
    EXPECT_EQ(ReadWhole(GameLogFile), header + "kept line\n");
    // On after off starts the log anew with the header alone.
    Click(365, 393);
    EXPECT_EQ(ReadWhole(GameLogFile), header);
}

} // namespace
