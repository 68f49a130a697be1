// Where the engine's own announcements go. The console's lines are the default; a host program
// puts its own routines here once at its start-up.
#pragma once
#include "engine/gameend.h"

struct EngineOutput {
    void (*NewGameAnnounced)();              // the end of NewGame
    void (*GameResultAnnounced)(GameResult); // every result a game-end test finds
    void (*ThinkingLine)();                  // every root event of the search
};

extern EngineOutput Out;

// The console's routines: AnnounceNewGame, AnnounceGameResult, PrintThinkingLine.
EngineOutput ConsoleOutput();
