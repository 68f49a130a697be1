// The whole game program in the test process, headless and from a fresh state for every test: a
// directory of its own with the data files, a virtual time of day that moves with the presented
// frames, input scripts that count from now, passes of the frame loop up to a limit, clicks on
// menu buttons, board squares and the promotion chooser, and a user that plays whole games by clicks.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gamerun {

struct ProgramOptions {
    uint8_t VidFlag = 0;        // "vid 1" in the configuration: 1024 x 768
    bool Book = true;           // the opening book beside the program
    int HundredthsPerFrame = 1; // the virtual time of day moves this much per presented frame
    int64_t StartTime = 10 * 360000;
    bool DumpFrames = false; // every presented frame to frame<n>.bmp in the directory
};

// Fresh engine unit, screen, display, window, scene, textures, pieces, surroundings, game state
// and platform (headless, virtual tick counter); the test's directory with "T3D.dat", the book and
// "TConfig.txt"; the virtual time of day; then InitEngine, InitDisplayUnit and InitWindowUnit.
void PrepareProgram(const ProgramOptions& options);
// PrepareProgram, then StartUpProgram: the program stands before its first pass, in the menu.
void LaunchProgram(const ProgramOptions& options = {});
// Shuts down what is still open, frees what is still held, restores the system clock and removes
// the directory (TARVENOX_KEEP_TEST_FILES keeps it).
void CloseProgram();
std::string TestDirectory();

// Each test in its own directory and with the program closed afterwards.
struct ProgramTest : testing::Test {
    void TearDown() override { CloseProgram(); }
};

// ---- Virtual time of day (hundredths since midnight) ----
// From the next presented frame on.
void SetHundredthsPerFrame(int hundredths);
void AdvanceTime(int64_t hundredths);
int64_t TimeNow();
// The seconds PollSecondTick has reported so far (from whichever caller).
int64_t TicksSeen();

// ---- Input ----
// The action ("mouse 10 20", "buttondown 1", "tap lbutton", ...) happens once `after` more frames
// have been presented; after = 0 delivers it at once.
void Schedule(uint32_t after, const std::string& action);
// Escape down now and up two frames later: the game frame reads it after its key flush, so a tap
// between two frames is not seen, a key held into the next frame is.
void ScheduleEscape();
// The screen pixel whose layout point (the menus', the chooser's) is (x, y): in 1024 x 768 one that
// trunc(pixel / 1.28) maps back to it.
int32_t LayoutToScreen(int32_t v);
// The mouse to (x, y) in screen pixels at once, the left button down after one frame, up after two.
void SchedulePress(int32_t x, int32_t y);

// ---- Passes of the frame loop ----
// Called around every pass the helpers run (counting allocations, say); nullptr for none.
void SetPassObserver(void (*before)(), void (*after)());
// Passes until done() holds after one; fails when the limit is reached or the loop ended first.
testing::AssertionResult RunPassesUntil(const std::function<bool()>& done, int limit, const char* what);
// n passes, fewer when the loop ends; returns the passes run.
int RunPasses(int n);
bool LoopEnded();

// A press on a menu box at its layout centre, and the three passes that take and release it.
testing::AssertionResult ClickMenu(int32_t layoutX, int32_t layoutY);
constexpr int32_t MenuButtonX = 400;
inline int32_t MenuButtonY(int k) { // main page button k
    return 166 + 50 * k;
}
constexpr int StartNewGameButton = 0, ResumeGameButton = 1, QuitButton = 6;

// ---- Squares ----
// SceneSquare of a chess square ("e2"): file h - i and rank 8 - j give 8j + i.
uint8_t SceneSquareOf(const char* square);
// EngineSquare of a chess square in the engine's current frame.
uint8_t EngineSquareOf(const char* square);
// The SceneSquare that SceneToEngineSquare turns into `engineSquare` for the user's colour.
uint8_t SceneSquareOfEngine(uint8_t engineSquare);
// A screen point that picks the SceneSquare under the current camera (kept while camera and screen
// size stay the same).
bool SquarePoint(uint8_t scene, int32_t& x, int32_t& y);
// Centre of chooser box 1 queen .. 4 knight, in layout coordinates.
void PromotionBoxCentre(uint8_t box, int32_t& x, int32_t& y);

// Presses on `from` and then on `to` (SceneSquares), with a click on chooser box `box` when it is
// not 0, and the passes that take them and release the button (five; the chooser's frames come
// within the fourth).
testing::AssertionResult ClickMove(uint8_t from, uint8_t to, uint8_t box = 0);
// A single press on the square and the passes that take and release it (three).
testing::AssertionResult ClickSquare(uint8_t scene);

// ---- The engine's side ----
struct UserMoveChoice {
    uint8_t From, To;  // EngineSquares
    uint8_t Promotion; // 1 queen .. 4 knight for a pawn reaching the last row, else 0
};
// The user's legal moves in the game position (only while no ponder search runs).
std::vector<UserMoveChoice> LegalUserMoves();
// The coordinates of an EngineSquare pair ("e2e4") by the engine's frame.
std::string MoveCoordinates(uint8_t from, uint8_t to);

struct WholeGameOptions {
    int MaxHalfMoves = 200;
    uint32_t Seed = 1;
    int ComputerPassLimit = 4000; // passes for one computer move
    // How often (percent) the user takes the reply the computer expects (its ponder move), which
    // keeps the games going longer than the user's own choice would.
    int AdvicePercent = 0;
};
struct WholeGameResult {
    int HalfMoves = 0;
    bool Ended = false; // the game-end state was reached
    int Promotions = 0; // through the chooser
    int Refused = 0;    // clicked moves the program did not take
    std::vector<int16_t> UserHalfMoves;
    std::vector<std::string> UserMoves; // coordinates, in the order played
};
// Plays the user's side by clicks from the current game (the program in game mode): a legal move
// (the expected reply, a promotion, the best capture, else one chosen by the seed; the chooser's box
// for a promotion by the seed), and the computer's replies through the
// loop, until the game ends or MaxHalfMoves half-moves are recorded.
testing::AssertionResult PlayGameByClicks(const WholeGameOptions& options, WholeGameResult& result);

// The move list against the engine's record: a text for every recorded half-move naming its target
// square (or the castling), the user's half-moves as clicked, nothing after the last.
testing::AssertionResult MoveListMatchesRecord(const WholeGameResult& result);
// After a game frame of a finished game: the result text is drawn at (330, 280) in palette 25.
testing::AssertionResult ResultTextShown();

// ---- Frames ----
struct Frame {
    int32_t Width = 0, Height = 0;
    std::vector<uint16_t> Pixels;
    uint16_t At(int32_t x, int32_t y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};
// Presented frame n (1 = the first) from its dump; false when it was not written.
bool ReadDumpedFrame(uint32_t n, Frame& frame);
Frame CurrentSurface();
Frame LastPresented();
// Pixels that differ outside the box x1..x2, y1..y2 (screen pixels, both ends included).
int CountDifferencesOutside(const Frame& a, const Frame& b, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A layout coordinate as FillUiQuad scales it.
int32_t ScaledLayout(int32_t v);

} // namespace gamerun
