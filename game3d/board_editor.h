// The board editor's state: the position being built on menu page 4, in the engine's frame of the
// play side chosen there. RunEditorPage and EnterBoardEditor (menu_pages.h) work on it.
#pragma once
#include <cstdint>

#include "game3d/engine_unit/new_game.h"

struct BoardEditorState {
    // By EngineSquare of the frame that EditPlaySide gives: row 0 is the computer's back rank,
    // 1..6 the computer's pieces, 11..16 the user's, 10 empty. The screen shows a8 at the top left:
    // cell (r, f) is EditBoard[8r + f] for play side 0 and EditBoard[63 - (8r + f)] for 1.
    uint8_t EditBoard[64];
    uint8_t EditPlaySide = 0;       // 0 the user plays white, 1 black
    uint8_t EditSideToMove = 0;     // 0 white, 1 black
    uint8_t EditSelectedPiece = 11; // what a click on the board puts down
    uint8_t EditCastling = 15;      // bit 0 the user's short, 1 long, 2 the computer's short, 3 long
    uint8_t EditEnPassant = 10;     // a file of the engine's frame, 10 none
    // Why the last "back" was refused (shown until the next handled click); nullptr none.
    const char* Refusal = nullptr;
    BoardEditorState();
};

extern BoardEditorState Editor;

// Every value as at program start.
void ResetBoardEditor();
// The edited position in real colours and squares, as the screen shows it.
RealPosition EditedRealPosition();
// "back to main menu": the edited position becomes the game when it passes CheckSetUpPosition;
// otherwise nothing of the game changes and Editor.Refusal tells why. True when applied.
bool ApplyEditedPosition();
