#include "game3d/game_state.h"

GameProgramState Game;

void ResetGameProgramState() {
    Game = GameProgramState{};
    Game.Title.reserve(64);
    Game.TextBuffer.reserve(512);
    Game.SecondTextBuffer.reserve(512);
}
