#include "engine/console/main_loop.h"

#include "engine/console/commands.h"
#include "engine/console/console_io.h"
#include "engine/console/startup.h"
#include "engine/hash.h"
#include "engine/settings.h"
#include "engine/state.h"

void ReadCommandLine() {
    if (!ReadInputLine(Cfg.InputLine)) Cfg.InputLine = "quit";
}

namespace {

void ReadAndHandle(uint8_t mover, bool movesAllowed) {
    ReadCommandLine();
    HandleCommand();
    if (movesAllowed && HasMoveShape(Cfg.InputLine)) ApplyUserMove(mover);
}

} // namespace

int MainProgram() {
    if (!StartUp()) return 1;
    while (true) {
        if (G.SideToMove != G.BoardFlipped) {
            // Side A is the engine's side. Until the engine thinks for itself, its turn outside force
            // mode still reads commands, but takes no moves for it.
            ReadAndHandle(MoverSideA, G.ForceMode == 1);
        }
        if (G.SideToMove == G.BoardFlipped && G.QuitFlag == 0) ReadAndHandle(MoverSideB, true);
        if (G.QuitFlag == 1) break;
    }
    WriteLine("Freeing hashtable memory..");
    FreeHashTables();
    WriteLine("Done.");
    return 0;
}
