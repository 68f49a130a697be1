/*
 * Holds the single GameProgramState and resets it to start values, also resetting the board
 * editor.
 */
#include "game3d/game_state.h"

#include "game3d/board_editor.h"

GameProgramState Game;

void ResetGameProgramState() {
    Game = GameProgramState{};
    Game.Title.reserve(64);
    Game.TextBuffer.reserve(512);
    Game.SecondTextBuffer.reserve(512);
    ResetBoardEditor();
}
