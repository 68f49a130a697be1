// The game program's main body: start-up, the frame loop, shut-down.
#pragma once

// Steps up to the first ReadMouse: screen, scene store, data file, defaults, the first frame while
// the tables are prepared, the first game.
void StartUpProgram();
void ShutDownProgram();
// StartUpProgram, passes until the loop ends, ShutDownProgram.
void MainProgram3D();

// DisplayBoard from the engine's squares.
void RefreshDisplayBoard();
// The camera of the user's side; Saved3DCamera the same.
void SetSideCamera();
// Both captured-piece rows empty.
void ClearCapturedRows();
// A new game with the chosen colour and time control: clocks, captured rows, board and camera.
void BeginNewGame();
