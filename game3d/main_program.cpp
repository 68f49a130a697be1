/*
 * Starts the program, runs frame passes until RunFramePass returns false, then frees what start-up
 * made. Start-up first resets the game state and opens the screen. It seeds one random generator
 * that the surroundings share, loads the data file and sets up a first board and the default
 * options. It then shows a preparing picture while the hash tables are built. Only after that does
 * it begin the game the player sees, with the chosen time control.
 */
#include "game3d/main_program.h"

#include "engine/board.h"
#include "engine/hash.h"
#include "game3d/coded_text.h"
#include "game3d/datafile.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/frame_loop.h"
#include "game3d/game_state.h"
#include "graphics/clockface.h"
#include "graphics/font.h"
#include "graphics/pieces.h"
#include "graphics/render.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/surface.h"
#include "graphics/surroundings.h"
#include "graphics/textures.h"
#include "platform/platform.h"

// Sets all 65 slots of both rows to EmptyPiece and both counts to zero.
void ClearCapturedRows() {
    for (int i = 0; i < 65; ++i) {
        Pieces.CapturedByUser[i] = EmptyPiece;
        Pieces.CapturedByComputer[i] = EmptyPiece;
    }
    Pieces.CapturedByUserCount = 0;
    Pieces.CapturedByComputerCount = 0;
}

namespace {

// The options and states the start-up sets after its first game.
void SetRemainingDefaults() {
    Game.Strength = 0;
    Game.SearchSlicesPerFrame = 2;
    Game.ShowThinking = 0;
    Game.ShowMoveList = 0;
    Game.PonderInUserTime = 0;
    Game.LogToFile = 0;
    Game.Speculative = 0;
    Game.VaryRandomize = 0;
    Game.RealisticTime = 0;
    Game.BoardColour = 1;
    Pieces.WhitePieceStyle = 0;
    Pieces.BlackPieceStyle = 0;
    Surroundings.Surrounding = 0;
    Surroundings.SurroundingBuilt = 0;
    TC.CustomMinutes = 80;
    TC.TimeControlIndex = 14;
    TC.CurrentTimeControlText = "600";
    TC.CurrentLevelCommand = "level 0 10 0";
    TC.ClockInit = 600;
    TC.ClockSeconds = 600;
    Game.ThinkingPanelX = 15;
    Game.ThinkingPanelY = 540;
    Game.MoveListScroll = 0;
    Game.FromSelected = 0;
    Game.NewGameRequested = 0;
    Game.SliceDoneThisSecond = 0;
    Game.ScreenMode = MenuMode;
    Game.MenuPage = 0;
    FillTimeControlTable();
    SetRealisticTime(0);
}

} // namespace

void RefreshDisplayBoard() {
    for (uint8_t s = 0; s < 64; ++s) Pieces.DisplayBoard[s] = GetSquare(s);
}

void SetSideCamera() {
    // The saved copy is what the options page restores when the view goes from 2D back to 3D.
    Scene.View = SideCameraPreset(Pieces.PlaySide);
    Game.Saved3DCamera = Scene.View;
}

void BeginNewGame() {
    Pieces.Flip2DBoard = 0;
    ResetClocks();
    ClearCapturedRows();
    Game.FromSelected = 0;
    // The engine gets the row number plus one, so the default row 14 passes 15.
    StartNewGame(Pieces.PlaySide, static_cast<int16_t>(TC.TimeControlIndex + 1));
    ParseTimeControl(TC.CurrentLevelCommand);
    ComputeMoveTime(TC.ClockSeconds);
    RefreshDisplayBoard();
    BuildPieceFaces();
    SetSideCamera();
    // The dials start from nothing used.
    DrawClockFaces(TC.UserElapsed, TC.CompElapsed, Pieces.PlaySide);
}

void StartUpProgram() {
    ResetGameProgramState(); // also reserves the per-frame texts
    SetScreenValues(GetVidFlag());
    OpenScreen();
    PrepareSceneStore();
    // One random generator for the engine and the graphics.
    SeedRandom(plat::GetTickCount());
    Surroundings.Random = RandomInt;
    PresentFrame();
    LoadDataFileOrStop(DataFileName);

    Pieces.PlaySide = 0;
    Game.FromSelected = 0;
    Game.NewGameRequested = 0;
    Game.SliceDoneThisSecond = 0;
    Pieces.Flip2DBoard = 0;
    Pieces.PieceScale = 1.0;
    Game.FlyingSpeed = 1.0;
    Pieces.CapturedNextToBoard = 1;
    Scene.Perspective3D = 1;
    // This board is the one drawn in the preparing picture; BeginNewGame at the end starts the
    // game again with the chosen row.
    StartNewGame(Pieces.PlaySide, 21);
    RefreshDisplayBoard();
    ClearCapturedRows();
    Scene.View = StartCamera;
    SetRemainingDefaults();
    BuildTitleText(Game.Title);

    // The first picture while the tables are prepared.
    ClearScreen(0);
    BuildPieceFaces();
    RenderScene();
    PresentFrame();
    PresentFrame();
    DrawText(363, 285, "   preparing", GetPaletteColour(28), 1);
    DrawText(365, 305, "a moment please", GetPaletteColour(28), 1);
    PresentFrame();
    // The tables are built only after the message is on screen, as the last step before the game.
    PrepareHashTables();
    PresentFrame();

    BeginNewGame();
    ReadMouse();
}

void ShutDownProgram() {
    FreeSceneStore();
    FreeTextures();
    FreeHashTables();
    CloseScreen();
}

void MainProgram3D() {
    StartUpProgram();
    while (RunFramePass()) {}
    ShutDownProgram();
}
