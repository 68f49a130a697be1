// What a game frame draws and how the camera moves: the board colours, the view set-up before
// rendering, the camera keys and mouse, and the panels over the scene.
#pragma once
#include <cstdint>

// The square colours by BoardColour, the hover (on the user's turn) and the selection.
void ColourBoardSquares();
// ClearScreen, PickedSquare 70, the marker attributes and, in the 2D view, the top camera.
void PrepareView();
// Turning while the space bar or right button is down, flying with the arrows, the limits.
void ApplyCameraControl();
// The title, the "esc=menu" box (a press there opens the menu), the thinking panel, the move list,
// "check" and the result.
void DrawPanels();
