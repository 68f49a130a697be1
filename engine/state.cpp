/*
 * Holds the one global instance of each engine state struct, and ResetEngineState, which returns
 * all of them to value-initialised defaults.
 */
#include "engine/state.h"

#include "engine/book.h"
#include "engine/hash.h"
#include "engine/output.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/timecontrol.h"

// The engine's global state, one instance of each struct.
GameState G;
PieceTables PT;
HashStore HT;
EngineSettings Cfg;
TimeState Tm;
SearchState Sr;

void ResetEngineState() {
    FreeHashTables();
    G = GameState{};
    // PT comes back all zero, so BuildPieceTables must run again before any search.
    PT = PieceTables{};
    HT = HashStore{};
    Cfg = EngineSettings{};
    Tm = TimeState{};
    Sr = SearchState{};
    Bk = BookState{};
    Out = ConsoleOutput();
}
