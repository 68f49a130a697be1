/*
 * Runs the whole game program headless inside the test process and drives it the way a user would.
 * PrepareProgram resets every global unit and the platform, builds a per-test temporary directory
 * holding the data files and a configuration, changes into it and installs a virtual time of day;
 * CloseProgram undoes all of this. The virtual time is brought up to date lazily: whenever it is
 * read, every frame presented since the last read adds Step hundredths. Input is queued as script
 * lines keyed to absolute presented-frame numbers, and passes run through OnePass, which latches
 * Ended once the loop stops. On top of this sit helpers that click squares through a cached map of
 * screen points, list the user's legal moves through the engine's move generator, play whole games
 * by clicks, and read frames back from the surface, the platform or BMP dumps.
 */
#include "tests/game3d/game_util.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/clock.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/state.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/frame_loop.h"
#include "game3d/game_state.h"
#include "game3d/main_program.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "graphics/pieces.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/surface.h"
#include "graphics/surroundings.h"
#include "graphics/textures.h"
#include "graphics/window.h"
#include "platform/platform.h"
#include "tests/game3d/square_points_util.h"

namespace gamerun {

namespace {

namespace fs = std::filesystem;

// Hundredths in a day (24 hours of 360000 hundredths); HarnessTimeOfDay wraps VirtualNow into
// 0..Day-1.
constexpr int64_t Day = 24LL * 360000;

// True from PrepareProgram until CloseProgram; CloseProgram does nothing while it is false, so it
// may be called twice.
bool Active = false;
// Latched by OnePass when a pass reports the loop stopped; only PrepareProgram clears it, and
// every pass runner refuses to go on once it is set.
bool Ended = false;
// Home is the working directory before the test, restored on close; Directory is the per-test
// temporary directory the program runs in.
fs::path Home, Directory;

// The virtual time of day: VirtualNow holds for FramesCounted presented frames; every further
// frame adds Step.
int64_t VirtualNow = 0;
// The presented-frame count already folded into VirtualNow.
uint32_t FramesCounted = 0;
int Step = 1;
// PollSecondTick moves SecondReference on every second it reports, and only then.
int32_t SeenReference = 0;
// How many changes of TC.SecondReference NoteTick has observed.
int64_t Ticks = 0;

// Optional hooks that OnePass calls around every pass; PrepareProgram and CloseProgram clear them.
void (*BeforePass)() = nullptr;
void (*AfterPass)() = nullptr;

// The square points from FindSquarePoints, together with the camera, screen width and perspective
// they were found under; SquarePoint recomputes them when any of these differs.
struct SquareCache {
    bool Valid = false;
    Camera View;
    uint16_t Width = 0;
    uint8_t Perspective = 0;
    SquarePoints Points;
} Squares;

// Called from both the time source and TicksSeen, so a change is counted whichever of them runs
// first.
void NoteTick() {
    if (TC.SecondReference != SeenReference) {
        ++Ticks;
        SeenReference = TC.SecondReference;
    }
}

// Example: FramesCounted 10, 13 frames presented, Step 5 adds 15 hundredths. If the count did not
// grow, nothing is added, but FramesCounted still takes the new value, so later frames are counted
// from there.
void CatchUp() {
    const uint32_t n = plat::PresentedFrameCount();
    if (n > FramesCounted) VirtualNow += int64_t(n - FramesCounted) * Step;
    FramesCounted = n;
}

TimeOfDay HarnessTimeOfDay() {
    NoteTick();
    CatchUp();
    // The double modulo maps a negative time into range: -100 becomes Day - 100, that is
    // 23:59:59.00.
    const int64_t t = (VirtualNow % Day + Day) % Day;
    TimeOfDay d;
    d.Hour = uint16_t(t / 360000);
    d.Minute = uint16_t(t / 6000 % 60);
    d.Second = uint16_t(t / 100 % 60);
    d.Hundredths = uint16_t(t % 100);
    return d;
}

// The after hook runs even on the pass that ends the loop, before Ended is latched.
bool OnePass() {
    if (BeforePass) BeforePass();
    const bool on = RunFramePass();
    if (AfterPass) AfterPass();
    if (!on) Ended = true;
    return on;
}

// Gives "game3d_<suite>_<test>_<pid>", or "game3d_<pid>" outside a test. Slashes from
// parameterised names are replaced so the name stays a single path component, and the pid keeps
// parallel test processes apart.
std::string DirectoryName() {
    std::string name = "game3d";
    if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info()) {
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
    }
    return name + "_" + std::to_string(getpid());
}

// Maps 0..63 onto a 10-wide mailbox whose first square is 21; example: 9 (row 1, column 1) gives
// 32.
uint8_t MailboxOf(uint8_t s) {
    return uint8_t(21 + 10 * (s / 8) + s % 8);
}

// Inverse of MailboxOf: 32 gives 11 / 10 * 8 + 11 % 10 = 9.
uint8_t EngineSquareOfMailbox(uint8_t m) {
    return uint8_t((m - 21) / 10 * 8 + (m - 21) % 10);
}

// Little-endian 32-bit read; the caller must ensure that at + 3 lies inside d.
uint32_t Read32(const std::string& d, size_t at) {
    return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 | uint32_t(uint8_t(d[at + 2])) << 16 |
           uint32_t(uint8_t(d[at + 3])) << 24;
}

// Piece values for the user's choice of captures.
int CaptureValue(uint8_t piece) {
    // Codes 1..6 index the table; any other code counts as 0.
    static const int values[7] = {0, 1, 3, 3, 5, 9, 0};
    return piece >= 1 && piece <= 6 ? values[piece] : 0;
}

} // namespace

// Any earlier program is closed first, so a test may prepare more than once. Every global state is
// reset before the files and the clock are set up, and the units are initialised last.
void PrepareProgram(const ProgramOptions& options) {
    CloseProgram();
    Active = true;
    Ended = false;
    plat::ResetPlatform();
    plat::SetHeadless(true);
    plat::SetVirtualClock(1);
    ResetEngineUnit();
    Screen = ScreenState();
    Display = DisplayState();
    Window = WindowState();
    FreeSceneStore();
    Scene = SceneState();
    FreeTextures();
    Textures = TextureStore();
    Pieces = PieceDisplayState();
    Surroundings = SurroundingState();
    ResetGameProgramState();
    BeforePass = AfterPass = nullptr;
    Squares.Valid = false;

    // Captured before the directory change so that CloseProgram can return to it.
    Home = fs::current_path();
    Directory = fs::temp_directory_path() / DirectoryName();
    // A second PrepareProgram in the same test gets the same name, so leftovers are removed before
    // copying.
    fs::remove_all(Directory);
    fs::create_directories(Directory);
    const fs::path data = fs::path(TARVENOX_SOURCE_DIR) / "data";
    // The throwing overload of copy_file is used, so a missing data file aborts the setup with a
    // filesystem_error.
    fs::copy_file(data / "T3D.dat", Directory / "T3D.dat");
    if (options.Book) fs::copy_file(data / "Tarvenox.bk", Directory / "Tarvenox.bk");
    std::ofstream(Directory / "TConfig.txt") << "ht 4\n" << (options.VidFlag == 1 ? "vid 1\n" : "");
    // The directory change comes after the files exist, so the program finds them by relative
    // name.
    fs::current_path(Directory);

    VirtualNow = options.StartTime;
    // Frames presented before this point add no time.
    FramesCounted = plat::PresentedFrameCount();
    Step = options.HundredthsPerFrame;
    // Synced so that a reference left over from earlier is not counted as a tick.
    SeenReference = TC.SecondReference;
    Ticks = 0;
    SetTimeOfDaySource(HarnessTimeOfDay);
    if (options.DumpFrames) plat::SetFrameDumpPattern((Directory / "frame%u.bmp").string());

    // Recorded as a non-fatal failure; initialisation still continues.
    if (!InitEngine()) ADD_FAILURE() << "InitEngine refused the hash tables";
    InitDisplayUnit();
    InitWindowUnit();
}

void LaunchProgram(const ProgramOptions& options) {
    PrepareProgram(options);
    StartUpProgram();
}

// Shutdown runs only if a display is open or a frame surface is allocated. The error_code
// overloads keep the cleanup from throwing during TearDown.
void CloseProgram() {
    if (!Active) return;
    if (Display.DisplayOpen || Screen.FrameSurface.Allocated) ShutDownProgram();
    FreeSceneStore();
    FreeTextures();
    ResetEngineUnit();
    plat::ResetPlatform();
    SetTimeOfDaySource(nullptr);
    BeforePass = AfterPass = nullptr;
    std::error_code ignored;
    fs::current_path(Home, ignored);
    if (!std::getenv("TARVENOX_KEEP_TEST_FILES")) fs::remove_all(Directory, ignored);
    Active = false;
}

std::string TestDirectory() {
    return Directory.string();
}

// Catching up first keeps frames already presented at the old step; the new step applies from the
// next frame on.
void SetHundredthsPerFrame(int hundredths) {
    CatchUp();
    Step = hundredths;
}

// Frames presented so far are folded in at the current step before the jump.
void AdvanceTime(int64_t hundredths) {
    CatchUp();
    VirtualNow += hundredths;
}

int64_t TimeNow() {
    CatchUp();
    return VirtualNow;
}

int64_t TicksSeen() {
    NoteTick();
    return Ticks;
}

void Schedule(uint32_t after, const std::string& action) {
    std::string error;
    // The frame number is absolute. Example: 40 frames presented and after = 2 give the line "42
    // keyup esc".
    const std::string line = std::to_string(plat::PresentedFrameCount() + after) + " " + action + "\n";
    if (!plat::LoadInputScript(line, &error)) ADD_FAILURE() << error;
    // With after = 0 the action is delivered now rather than waiting for the next presentation.
    if (after == 0) plat::DeliverScriptedInput();
}

void ScheduleEscape() {
    Schedule(0, "keydown esc");
    Schedule(2, "keyup esc");
}

// Outside high-res mode this is the identity. Otherwise it searches pixels near v × 1.28 that
// truncate back to v and takes the middle one: v = 400 gives candidates 512 and 513, and 513 is
// returned. If no candidate is found, it returns the truncated product.
int32_t LayoutToScreen(int32_t v) {
    if (Screen.HighResMode != 1) return v;
    std::vector<int32_t> pixels;
    for (int32_t p = int32_t(v * 1.28) - 2; p <= int32_t(v * 1.28) + 4; p++)
        if (int32_t(p / 1.28) == v) pixels.push_back(p);
    return pixels.empty() ? int32_t(v * 1.28) : pixels[pixels.size() / 2];
}

void SchedulePress(int32_t x, int32_t y) {
    Schedule(0, "mouse " + std::to_string(x) + " " + std::to_string(y));
    Schedule(1, "buttondown 1");
    Schedule(2, "buttonup 1");
}

void SetPassObserver(void (*before)(), void (*after)()) {
    BeforePass = before;
    AfterPass = after;
}

// Ended is checked before each pass, so a loop that stopped earlier fails at once. done() is
// tested only after a pass, so at least one pass always runs.
testing::AssertionResult RunPassesUntil(const std::function<bool()>& done, int limit, const char* what) {
    for (int n = 0; n < limit; n++) {
        if (Ended) return testing::AssertionFailure() << what << ": the loop ended after " << n << " passes";
        OnePass();
        if (done()) return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << what << ": not reached within " << limit << " passes";
}

int RunPasses(int n) {
    int run = 0;
    while (run < n && !Ended) {
        OnePass();
        run++;
    }
    return run;
}

bool LoopEnded() {
    return Ended;
}

// Always runs three passes; success means only that they ran, not that the menu acted on the
// press.
testing::AssertionResult ClickMenu(int32_t layoutX, int32_t layoutY) {
    if (Ended) return testing::AssertionFailure() << "the loop has ended";
    SchedulePress(LayoutToScreen(layoutX), LayoutToScreen(layoutY));
    RunPasses(3);
    return testing::AssertionSuccess();
}

// Example: "e2" gives 8 × (8 - 2) + (h - e) = 48 + 3 = 51; the text is not validated.
uint8_t SceneSquareOf(const char* square) {
    return uint8_t(8 * ('8' - square[1]) + ('h' - square[0]));
}

// Example: "e2" with BoardFlipped 0 gives row 6, column 4, so 52; with BoardFlipped 1 it gives row
// 1, column 3, so 11.
uint8_t EngineSquareOf(const char* square) {
    const int file = square[0] - 'a', rank = square[1] - '1';
    // BoardFlipped 0: a8 is the engine's square 0; 1: h1 is.
    const int row = G.BoardFlipped == 0 ? 7 - rank : rank;
    const int col = G.BoardFlipped == 0 ? file : 7 - file;
    return uint8_t(8 * row + col);
}

// A linear search through all 64 scene squares. 70 lies outside 0..63, so SquarePoint rejects it
// when no square maps.
uint8_t SceneSquareOfEngine(uint8_t engineSquare) {
    for (uint8_t s = 0; s < 64; s++)
        if (SceneToEngineSquare(s, Pieces.PlaySide) == engineSquare) return s;
    return 70;
}

// Every camera field is compared, so any move of the camera triggers a fresh FindSquarePoints.
// Returns false for scene >= 64 or a square with no picking point.
bool SquarePoint(uint8_t scene, int32_t& x, int32_t& y) {
    const Camera& v = Scene.View;
    const Camera& c = Squares.View;
    const bool same = Squares.Valid && Squares.Width == Screen.ScreenWidth &&
                      Squares.Perspective == Scene.Perspective3D && c.CameraX == v.CameraX &&
                      c.CameraY == v.CameraY && c.CameraZ == v.CameraZ && c.CameraPitch == v.CameraPitch &&
                      c.CameraYaw == v.CameraYaw;
    if (!same) {
        Squares.Points = FindSquarePoints();
        Squares.View = v;
        Squares.Width = Screen.ScreenWidth;
        Squares.Perspective = Scene.Perspective3D;
        Squares.Valid = true;
    }
    if (scene >= 64 || !Squares.Points.Found[scene]) return false;
    x = Squares.Points.X[scene];
    y = Squares.Points.Y[scene];
    return true;
}

// Boxes 1 and 3 are the left column, boxes 2 and 4 the right; boxes 1 and 2 are the top row.
// Callers convert these with LayoutToScreen.
void PromotionBoxCentre(uint8_t box, int32_t& x, int32_t& y) {
    x = box == 1 || box == 3 ? 355 : 445;
    y = box <= 2 ? 270 : 350;
}

// Frame schedule: 0 move to from; 1 down; 2 up, then move to to; 3 down; 4 up. With a box: 4 move
// to the box, 5 down, 6 up. Fewer than five passes (the loop ended) is a failure.
testing::AssertionResult ClickMove(uint8_t from, uint8_t to, uint8_t box) {
    int32_t fx, fy, tx, ty;
    if (!SquarePoint(from, fx, fy))
        return testing::AssertionFailure() << "no point picks square " << int(from);
    if (!SquarePoint(to, tx, ty)) return testing::AssertionFailure() << "no point picks square " << int(to);
    Schedule(0, "mouse " + std::to_string(fx) + " " + std::to_string(fy));
    Schedule(1, "buttondown 1");
    Schedule(2, "buttonup 1");
    Schedule(2, "mouse " + std::to_string(tx) + " " + std::to_string(ty));
    Schedule(3, "buttondown 1");
    Schedule(4, "buttonup 1");
    if (box != 0) {
        // The chooser: one frame while the press is held, then the box.
        int32_t bx, by;
        PromotionBoxCentre(box, bx, by);
        Schedule(4, "mouse " + std::to_string(LayoutToScreen(bx)) + " " + std::to_string(LayoutToScreen(by)));
        Schedule(5, "buttondown 1");
        Schedule(6, "buttonup 1");
    }
    const int run = RunPasses(5);
    if (run < 5) return testing::AssertionFailure() << "the loop ended after " << run << " passes of a move";
    return testing::AssertionSuccess();
}

testing::AssertionResult ClickSquare(uint8_t scene) {
    int32_t x, y;
    if (!SquarePoint(scene, x, y))
        return testing::AssertionFailure() << "no point picks square " << int(scene);
    SchedulePress(x, y);
    const int run = RunPasses(3);
    if (run < 3) return testing::AssertionFailure() << "the loop ended after " << run << " passes of a click";
    return testing::AssertionSuccess();
}

// The user is side B. Ply-1 castling, en passant and check state are seeded from ply 0, and the
// hash move is cleared. Side B's moves are generated at ply 1, and each is made on a fresh copy of
// the game board; moves leaving side B's king attacked are dropped.
std::vector<UserMoveChoice> LegalUserMoves() {
    std::vector<UserMoveChoice> moves;
    CopyGameBoardToSearchBoard();
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    G.InCheckA[1] = IsSideAKingAttacked();
    G.InCheckB[1] = IsSideBKingAttacked();
    G.HashMove = {DeadSquare, DeadSquare};
    const uint8_t last = GenerateSideBMoves(1, 0);
    if (last != NoMoves) {
        // last is the index of the final move, so the bound is inclusive.
        for (int i = 0; i <= last; i++) {
            CopyGameBoardToSearchBoard();
            const uint8_t from = G.MoveFrom[1][i], to = G.MoveTo[1][i];
            const bool pawn = G.SearchBoard[from] == PawnB;
            // Under-promotion copies repeat the move; the chooser asks for the piece.
            bool seen = false;
            for (const UserMoveChoice& m : moves)
                seen = seen || (m.From == EngineSquareOfMailbox(from) && m.To == EngineSquareOfMailbox(to));
            if (seen) continue;
            MakeMoveFull(uint8_t(i), 1);
            if (IsSideBKingAttacked() == 1) continue;
            const uint8_t f = EngineSquareOfMailbox(from), t = EngineSquareOfMailbox(to);
            // Mailbox targets below 29 are the row 21..28, where a side-B pawn promotes; that move
            // is offered once for each chooser box 1..4.
            if (pawn && to < 29)
                for (uint8_t p = 1; p <= 4; p++) moves.push_back({f, t, p});
            else
                moves.push_back({f, t, 0});
        }
    }
    CopyGameBoardToSearchBoard();
    return moves;
}

std::string MoveCoordinates(uint8_t from, uint8_t to) {
    return MoveToCoordinates(MailboxOf(from), MailboxOf(to));
}

// Turn state 0 makes it wait for the computer, and 2 ends the game. Moves are shuffled by the seed
// and then stable-sorted by rank, so ties keep their shuffled order: this also picks the chooser
// box among the four equal promotion entries. Candidates are clicked in order; one that does not
// raise the half-move count counts as refused, and the next is tried.
testing::AssertionResult PlayGameByClicks(const WholeGameOptions& options, WholeGameResult& result) {
    std::mt19937 rng(options.Seed);
    while (GetTurnState() != 2 && GetHalfMoveCount() < options.MaxHalfMoves) {
        if (Game.ScreenMode != GameMode) return testing::AssertionFailure() << "the program left game mode";
        if (GetTurnState() == 0) {
            const auto moved = RunPassesUntil([] { return GetTurnState() != 0; }, options.ComputerPassLimit,
                                              "the computer's move");
            if (!moved) return moved;
            continue;
        }
        std::vector<UserMoveChoice> moves = LegalUserMoves();
        if (moves.empty()) return testing::AssertionFailure() << "the user has no move and the game goes on";
        // Promotions first, then the most valuable capture, else a move by the seed: a user that
        // lasts long enough to reach the later phases of a game.
        std::shuffle(moves.begin(), moves.end(), rng);
        // {0, 0} means no advice; with AdvicePercent 0 the draw is never below it.
        const SquarePair advice = int(rng() % 100) < options.AdvicePercent ? U.PonderMove : SquarePair{0, 0};
        auto rank = [&](const UserMoveChoice& m) {
            if (advice.From != 0 && MailboxOf(m.From) == advice.From && MailboxOf(m.To) == advice.To)
                return 1000;
            // Example: a promotion that captures on a square holding code 4 ranks 100 + 5 = 105.
            return (m.Promotion != 0 ? 100 : 0) + CaptureValue(GetSquare(m.To));
        };
        std::stable_sort(moves.begin(), moves.end(),
                         [&](const UserMoveChoice& a, const UserMoveChoice& b) { return rank(a) > rank(b); });
        bool played = false;
        for (const UserMoveChoice& m : moves) {
            const int16_t before = GetHalfMoveCount();
            const auto clicked =
                ClickMove(SceneSquareOfEngine(m.From), SceneSquareOfEngine(m.To), m.Promotion);
            if (!clicked) return clicked;
            if (GetHalfMoveCount() == before) {
                ++result.Refused;
                continue;
            }
            if (G.PlayedFrom[before] != MailboxOf(m.From) || G.PlayedTo[before] != MailboxOf(m.To))
                return testing::AssertionFailure()
                       << "half-move " << before << " recorded as "
                       << MoveToCoordinates(G.PlayedFrom[before], G.PlayedTo[before]) << ", clicked "
                       << MoveCoordinates(m.From, m.To);
            result.UserHalfMoves.push_back(before);
            result.UserMoves.push_back(MoveCoordinates(m.From, m.To));
            if (m.Promotion != 0) ++result.Promotions;
            played = true;
            break;
        }
        if (!played) return testing::AssertionFailure() << "no clicked move was taken";
        // After each user move the displayed board must equal the engine's squares.
        for (uint8_t s = 0; s < 64; s++)
            if (Pieces.DisplayBoard[s] != GetSquare(s))
                return testing::AssertionFailure() << "DisplayBoard differs from the engine at " << int(s);
    }
    result.HalfMoves = GetHalfMoveCount();
    result.Ended = GetTurnState() == 2;
    return testing::AssertionSuccess();
}

// O-O-O is tested before O-O because O-O is a prefix of it. Any other text must contain the target
// square, characters 2..3 of the coordinates. Finally, the text for index count must be empty.
testing::AssertionResult MoveListMatchesRecord(const WholeGameResult& result) {
    const int16_t count = GetHalfMoveCount();
    std::string text;
    for (int16_t i = 0; i < count; i++) {
        GetMoveText(text, i);
        const std::string c = MoveToCoordinates(G.PlayedFrom[i], G.PlayedTo[i]);
        bool named;
        if (text.rfind("O-O-O", 0) == 0)
            named = c == "e1c1" || c == "e8c8";
        else if (text.rfind("O-O", 0) == 0)
            named = c == "e1g1" || c == "e8g8";
        else
            named = text.find(c.substr(2, 2)) != std::string::npos;
        if (!named)
            return testing::AssertionFailure()
                   << "half-move " << i << " is \"" << text << "\", recorded " << c;
    }
    for (size_t k = 0; k < result.UserHalfMoves.size(); k++) {
        const int16_t i = result.UserHalfMoves[k];
        const std::string c = MoveToCoordinates(G.PlayedFrom[i], G.PlayedTo[i]);
        if (c != result.UserMoves[k])
            return testing::AssertionFailure()
                   << "half-move " << i << " recorded " << c << ", clicked " << result.UserMoves[k];
    }
    GetMoveText(text, count);
    if (!text.empty()) return testing::AssertionFailure() << "a text after the last half-move: " << text;
    return testing::AssertionSuccess();
}

// Drawing the status again must leave the surface unchanged, which holds only if the same text is
// already there. Then at least 10 pixels of that colour must lie in the scaled box, about 6 layout
// units per character and 9 rows high.
testing::AssertionResult ResultTextShown() {
    if (GetTurnState() != 2) return testing::AssertionFailure() << "the game is not over";
    std::string status;
    GetStatusText(status);
    if (status.empty() || status == "game not finished")
        return testing::AssertionFailure() << "no result text: \"" << status << "\"";
    // Drawing it again over the frame changes nothing when it is there already.
    const Frame drawn = CurrentSurface();
    const uint16_t colour = GetPaletteColour(25);
    DrawText(330, 280, status, colour, 1);
    if (CurrentSurface().Pixels != drawn.Pixels)
        return testing::AssertionFailure() << "\"" << status << "\" is not drawn at (330, 280)";
    int ink = 0;
    for (int32_t y = ScaledLayout(280); y <= ScaledLayout(288); y++)
        for (int32_t x = ScaledLayout(330);
             x < std::min<int32_t>(drawn.Width, ScaledLayout(330 + 6 * int32_t(status.size()))); x++)
            ink += drawn.At(x, y) == colour ? 1 : 0;
    if (ink < 10) return testing::AssertionFailure() << "hardly any ink of \"" << status << "\"";
    return testing::AssertionSuccess();
}

// BMP header fields are read at fixed offsets: 10 data offset, 18 width, 22 height, 28 bits per
// pixel. Rows are padded to 4 bytes (width 10 at 24 bits takes 30 bytes, padded to 32), and a
// positive height means rows are stored bottom-up. BGR is packed into RGB565: r 255, g 128, b 0
// gives 0xFC00. In 32-bit files the fourth byte is ignored.
bool ReadDumpedFrame(uint32_t n, Frame& frame) {
    std::ifstream in(Directory / ("frame" + std::to_string(n) + ".bmp"), std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::string d(size_t(in.tellg()), '\0');
    in.seekg(0);
    in.read(d.data(), std::streamsize(d.size()));
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
    const uint32_t offset = Read32(d, 10);
    const int32_t width = int32_t(Read32(d, 18)), height = int32_t(Read32(d, 22));
    const int bits = uint8_t(d[28]) | uint8_t(d[29]) << 8;
    if (bits != 24 && bits != 32) return false;
    const bool bottomUp = height > 0;
    const int32_t rows = bottomUp ? height : -height;
    const size_t bytes = size_t(bits / 8), stride = (size_t(width) * bytes + 3) & ~size_t(3);
    if (d.size() < offset + stride * size_t(rows)) return false;
    frame.Width = width;
    frame.Height = rows;
    frame.Pixels.assign(size_t(width) * size_t(rows), 0);
    for (int32_t y = 0; y < rows; y++) {
        const size_t row = offset + stride * size_t(bottomUp ? rows - 1 - y : y);
        for (int32_t x = 0; x < width; x++) {
            const size_t p = row + size_t(x) * bytes;
            const uint8_t b = uint8_t(d[p]), g = uint8_t(d[p + 1]), r = uint8_t(d[p + 2]);
            frame.Pixels[size_t(y) * size_t(width) + size_t(x)] =
                uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        }
    }
    return true;
}

// The pixels are copied; with no pixel buffer the frame keeps its size but has no pixels.
Frame CurrentSurface() {
    const Surface& s = Screen.FrameSurface;
    Frame f;
    f.Width = s.Width;
    f.Height = s.Height;
    if (s.Pixels) f.Pixels.assign(s.Pixels, s.Pixels + size_t(s.Width) * size_t(s.Height));
    return f;
}

Frame LastPresented() {
    const plat::PresentedFrame& p = plat::LastPresentedFrame();
    Frame f;
    f.Width = p.Width;
    f.Height = p.Height;
    f.Pixels = p.Pixels;
    return f;
}

// Returns -1 when the sizes differ.
int CountDifferencesOutside(const Frame& a, const Frame& b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (a.Width != b.Width || a.Height != b.Height) return -1;
    int n = 0;
    for (int32_t y = 0; y < a.Height; y++)
        for (int32_t x = 0; x < a.Width; x++)
            if ((x < x1 || x > x2 || y < y1 || y > y2) && a.At(x, y) != b.At(x, y)) n++;
    return n;
}

// Truncates: 330 becomes 422.
int32_t ScaledLayout(int32_t v) {
    return Screen.HighResMode == 1 ? int32_t(v * 1.28) : v;
}

} // namespace gamerun
