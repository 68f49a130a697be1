/*
 * Routes engine announcements to the console routines unless a host replaces Out.
 */
#include "engine/output.h"

#include "engine/board.h"
#include "engine/thinking.h"

EngineOutput ConsoleOutput() {
    return EngineOutput{AnnounceNewGame, AnnounceGameResult, PrintThinkingLine};
}

EngineOutput Out = ConsoleOutput();
