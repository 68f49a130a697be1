/*
 * Runs one pass of the main loop: RunFramePass reads the left button once and runs a menu or game
 * frame. In the game frame the turn code picks who acts: the computer's turn feeds ThinkStep
 * slices through PaceSlices, the user's turn may feed ponder slices, and a first click selects
 * while a second plays. ClickLatch keeps one press from acting twice.
 */
#include "game3d/frame_loop.h"

#include "engine/clock.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/game_state.h"
#include "game3d/game_view.h"
#include "game3d/main_program.h"
#include "game3d/menu.h"
#include "game3d/promotion.h"
#include "graphics/pieces.h"
#include "graphics/render.h"
#include "graphics/screen.h"
#include "graphics/surface.h"
#include "graphics/surroundings.h"
#include "graphics/window.h"

namespace {

// Indexed by Game.Strength & 3; the two weaker levels get about a tenth of the budget.
constexpr int16_t SliceBudgets[4] = {4999, 4999, 499, 499}; // master, expert, average, novice
constexpr int CapturedRowLimit = 60;

int64_t TimeOfDayNow() {
    const TimeOfDay t = ReadTimeOfDay();
    return t.Hour * 360000LL + t.Minute * 6000LL + t.Second * 100LL + t.Hundredths;
}

// PonderStep never reports a played move, so strength 0 runs all SearchSlicesPerFrame slices.
uint8_t PonderSlice() {
    PonderStep();
    return 0;
}

void AddCaptured(uint8_t* row, int32_t& count, uint8_t piece) {
    // At most 60 entries; an EmptyPiece is written but not counted, so the next capture overwrites
    // it.
    if (count >= CapturedRowLimit) return;
    row[count] = piece;
    if (piece != EmptyPiece) count += 1;
}

// The move list follows the game to its last rows.
void FollowMoveList() {
    const int16_t h = GetHalfMoveCount();
    // Example: half-move 41 gives (41 - 39) / 2 = 1; up to 40 the scroll stays 0.
    if (h < 39) Game.MoveListScroll = 0;
    if (h > 38) Game.MoveListScroll = static_cast<int16_t>((h - 39) / 2);
}

void AfterComputerMove() {
    AddCaptured(Pieces.CapturedByComputer, Pieces.CapturedByComputerCount, GetLastCaptured());
    RefreshDisplayBoard();
    RefillClockAfterComputerMove();
    BuildPieceFaces();
    FollowMoveList();
}

void HandleScrollButtons() {
    // The latch makes a held button scroll only one row; the upper band scrolls back, the lower
    // forward.
    if (Game.ShowMoveList != 1 || Game.LeftButton != 1 || Game.ClickLatch != 0) return;
    const int32_t x = Screen.MouseX, y = Screen.MouseY;
    const bool high = Screen.HighResMode == 1;
    const bool inColumn = high ? 870 < x && x < 881 : 680 < x && x < 689;
    if (!inColumn) return;
    if (high ? 38 < y && y < 83 : 30 < y && y < 65) {
        Game.ClickLatch = 1;
        Game.MoveListScroll -= 1;
    } else if (high ? 83 < y && y < 128 : 65 < y && y < 100) {
        Game.ClickLatch = 1;
        Game.MoveListScroll += 1;
    }
}

// Time spent in the menu does not count for the computer's move.
void LeaveMenuTime() {
    if (Game.MenuEnteredAt < 0) return;
    constexpr int64_t Day = 24LL * 360000;
    // Midnight wrap: entered at 8639900 and back at 100 gives (100 - 8639900) % Day + Day = 200
    // hundredths.
    const int64_t spent = ((TimeOfDayNow() - Game.MenuEnteredAt) % Day + Day) % Day;
    ShiftClockStart(spent);
    Game.MenuEnteredAt = -1;
}

} // namespace

uint8_t SceneToEngineSquare(uint8_t scene, uint8_t playSide) {
    // Example: scene 0 gives 7 for playSide 0 and 56 for playSide 1.
    const int file = scene % 8, rank = scene / 8;
    if (playSide == 0) return static_cast<uint8_t>(8 * rank + 7 - file);
    return static_cast<uint8_t>(8 * (7 - rank) + file);
}

uint8_t PaceSlices(SliceRoutine slice, uint8_t charge) {
    const uint8_t strength = Game.Strength & 3;
    uint8_t moved = 0;
    auto runSlice = [&] {
        SetSliceBudget(SliceBudgets[strength]);
        SetDetuned(strength == 3 ? 1 : 0);
        TC.LastMoveBeforeControl = IsLastMoveBeforeControl();
        moved = slice();
    };
    // Strength 0 runs slices until a move is played or SearchSlicesPerFrame is reached, polling
    // the tick after each; other strengths run one slice per second of the time of day.
    if (strength == 0) {
        int count = 0;
        do {
            runSlice();
            if (PollSecondTick() == 1) ChargePolledSecond(charge);
            ++count;
        } while (moved != 1 && count < Game.SearchSlicesPerFrame);
        return moved;
    }
    if (Game.SliceDoneThisSecond == 0) {
        runSlice();
        Game.SliceDoneThisSecond = 1;
    }
    if (PollSecondTick() == 1) {
        Game.SliceDoneThisSecond = 0;
        ChargePolledSecond(charge);
    }
    return moved;
}

void PlayUserMove() {
    const uint8_t from = SceneToEngineSquare(Game.FromSquare, Pieces.PlaySide);
    const uint8_t to = SceneToEngineSquare(Screen.PickedSquare, Pieces.PlaySide);
    uint8_t piece = 1;
    // A display code 11 moving from below 16 to below 8 opens the promotion choice; otherwise
    // piece 1 is passed.
    if (Pieces.DisplayBoard[from] == 11 && to < 8 && from < 16) {
        piece = ChoosePromotionPiece();
        if (piece == 0) return; // the window was closed
    }
    if (EnterUserMove(from, to, piece) != 1) return;
    AddCaptured(Pieces.CapturedByUser, Pieces.CapturedByUserCount, GetLastCaptured());
    RefreshDisplayBoard();
    // The computer's budget is set from its clock as soon as the user's move is played.
    ComputeMoveTime(TC.ClockSeconds);
    FollowMoveList();
}

void RunMenuFrame() {
    if (Game.MenuEnteredAt < 0) Game.MenuEnteredAt = TimeOfDayNow();
    ReadMouse();
    const int32_t keptX = Screen.MouseX, keptY = Screen.MouseY;
    if (Screen.HighResMode == 1) {
        // Example: x 1024 becomes 800; the raw values are put back after the menu.
        Screen.MouseX = static_cast<int32_t>(keptX / 1.28);
        Screen.MouseY = static_cast<int32_t>(keptY / 1.28);
    }
    RunMenuScreen();
    Screen.MouseX = keptX;
    Screen.MouseY = keptY;
    if (Game.ScreenMode == GameMode) BuildPieceFaces();
    if (Surroundings.Surrounding != Surroundings.SurroundingBuilt) BuildSurroundings();
    if (Game.NewGameRequested == 1) {
        Game.NewGameRequested = 0;
        BeginNewGame();
    }
    PresentFrame();
}

void RunGameFrame() {
    // Shifts the clock start by the menu time recorded in RunMenuFrame.
    LeaveMenuTime();
    if (GetTurnState() == 0 && PaceSlices(ThinkStep, ChargeComputer) == 1) AfterComputerMove();
    HandleScrollButtons();
    // GetTurnState is read again because a move played above changes the turn within the frame.
    if (GetTurnState() == 1 && Game.PonderInUserTime == 1) PaceSlices(PonderSlice, ChargeUser);

    // The second click plays, the first selects; one press never makes both.
    if (GetTurnState() == 1 && Game.FromSelected == 1 && Game.LeftButton == 1 && Game.ClickLatch == 0) {
        Game.ClickLatch = 1;
        if (Screen.PickedSquare < 64) PlayUserMove();
        Game.FromSelected = 0;
        BuildPieceFaces();
    }
    if (Game.LeftButton == 1 && GetTurnState() == 1 && Game.ClickLatch == 0) {
        Game.ClickLatch = 1;
        if (Screen.PickedSquare < 64) {
            Game.FromSelected = 1;
            Game.FromSquare = Screen.PickedSquare;
        }
    }
    // A tick already taken inside PaceSlices moved SecondReference, so it is not charged twice.
    if (PollSecondTick() == 1) ChargePolledSecond(GetTurnState());

    ReadMouse();
    ColourBoardSquares();
    PrepareView();
    RenderScene();
    ApplyCameraControl();
    DrawPanels();
    PresentFrame();
    if (IsEscapePressed() == 1) Game.ScreenMode = MenuMode;
}

bool RunFramePass() {
    // One reading of the left button for the whole pass: a second query would lose a quick click.
    Game.LeftButton = IsLeftButtonPressed();
    if (Window.QuitRequested == 0) {
        if (Game.ScreenMode != GameMode)
            RunMenuFrame();
        else
            RunGameFrame();
    }
    if (Game.LeftButton == 0) Game.ClickLatch = 0;
    // A closed window gives no more input: the loop ends.
    if (Window.QuitRequested == 1) Game.ScreenMode = QuitMode;
    return Game.ScreenMode != QuitMode;
}
