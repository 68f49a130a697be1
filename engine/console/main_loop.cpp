#include "engine/console/main_loop.h"

#include "engine/book.h"
#include "engine/clock.h"
#include "engine/console/commands.h"
#include "engine/console/console_io.h"
#include "engine/console/engine_move.h"
#include "engine/console/startup.h"
#include "engine/hash.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"

void ReadCommandLine() {
    if (!ReadInputLine(Cfg.InputLine)) Cfg.InputLine = "quit";
}

namespace {

bool SideAToMove() {
    return G.SideToMove != G.BoardFlipped;
}

void ReadAndHandle(uint8_t mover) {
    ReadCommandLine();
    HandleCommand();
    if (HasMoveShape(Cfg.InputLine)) ApplyUserMove(mover);
}

// A new engine move: the book first, else a new search and its first slice. Returns play now.
bool StartEngineMove() {
    StartClock();
    Sr.FoundInBook = 0;
    Sr.LastPauseTime = 0;
    Sr.RootScore = 0;
    if (Cfg.BookFound == 1 && G.HalfMoveCount < 50 && G.OutOfBook == 0) LookUpBookMove();
    if (Sr.FoundInBook) return Tm.ElapsedTime > Tm.TimeLimit || Sr.StopFlag == 1;
    G.OutOfBook = 1;
    return SetUpSearchRoot();
}

} // namespace

int MainProgram() {
    if (!StartUp()) return 1;
    while (true) {
        if (SideAToMove()) {
            bool thinking = false;
            if (G.ForceMode == 0) {
                // No input is read while a search is in progress: the next pass resumes it.
                bool play = Sr.NodeCount != 0 ? RunSearchSlice() : StartEngineMove();
                if (play)
                    PlayEngineMove();
                else
                    thinking = Sr.NodeCount != 0 && G.ForceMode == 0;
            }
            // Force mode, on entry or set by a claim or resignation just now: a typed move is
            // always applied for the side to move.
            if (!thinking && G.ForceMode == 1) ReadAndHandle(SideAToMove() ? MoverSideA : MoverSideB);
            if (thinking) continue;
        }
        if (!SideAToMove() && G.QuitFlag == 0) ReadAndHandle(MoverSideB);
        if (G.QuitFlag == 1) break;
    }
    WriteLine("Freeing hashtable memory..");
    FreeHashTables();
    WriteLine("Done.");
    return 0;
}
