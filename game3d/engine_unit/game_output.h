// The engine's announcements in the game program: log lines and the status sentence, nothing on
// any console.
#pragma once
#include "engine/output.h"

// NewGame's end: the ponder state cleared, the log's greeting with the board, "game not finished".
void AnnounceGameNewGame();
// A game-end result: its log line, and its sentence as the status text.
void AnnounceGameEnd(GameResult result);
// The game's routines for Out.
EngineOutput GameOutput();
