// Search benchmark: fixed-depth searches ("sd") of a set of positions from a fresh engine each,
// printing nodes, time and nodes per second.
// Usage: search_bench [DEPTH_OFFSET [HASH_MB [VARY]]]   (HASH_MB: the table as the console sizes it;
// default 8. VARY 1: the moves varied as by "var 1", with the noise of a fixed seed)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/board.h"
#include "engine/clock.h"
#include "engine/hash.h"
#include "engine/perft.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "engine/timecontrol.h"

namespace {

struct BenchPosition {
    const char* Name;
    const char* Fen;
    int Depth;
};

const BenchPosition Positions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 8},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 6},
    {"queens gambit", "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1bPP4/2N1PN2/PP1BBPPP/R2QK2R b KQ - 0 7", 7},
    {"italian", "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 0 5", 7},
    {"middlegame", "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10", 7},
    {"rook ending", "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40", 10},
    {"pawn ending", "8/5k2/3p4/1p1Pp3/pP2Pp2/P4P2/8/6K1 w - - 0 1", 14},
};

TimeOfDay FrozenTime() {
    return {12, 0, 0, 0};
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
    const int offset = argc > 1 ? std::atoi(argv[1]) : 0;
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 8;
    const bool vary = argc > 3 && std::atoi(argv[3]) == 1;
    std::printf("%-14s %5s %12s %9s %10s  %s\n", "position", "depth", "nodes", "seconds", "nodes/s",
                "move score");
    int64_t totalNodes = 0;
    double totalSeconds = 0;
    for (const BenchPosition& b : Positions) {
        ResetEngineState();
        BuildPieceTables();
        HT.HashEntryCount = 125000 * megabytes; // the console's 8 bytes an entry
        AllocateHashTables();
        SeedRandom(1);
        if (vary) {
            Cfg.VaryMoves = 1;
            ResetGameSettings(); // draws the noise table
        }
        SetTimeOfDaySource(FrozenTime); // only the depth limit ends the search
        std::string error;
        if (!LoadFen(b.Fen, error)) {
            std::fprintf(stderr, "%s: %s\n", b.Name, error.c_str());
            return 1;
        }
        if (G.SideToMove == G.BoardFlipped) TurnGame();
        const int depth = b.Depth + offset;
        SetSearchDepth(depth);
        StartClock();

        // The search's own lines go nowhere.
        std::fflush(stdout);
        const int saved = dup(1);
        std::freopen("/dev/null", "w", stdout);
        const auto start = std::chrono::steady_clock::now();
        bool play = SetUpSearchRoot();
        while (!play) play = RunSearchSlice();
        const double seconds = Seconds(start);
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);

        CopyGameBoardToSearchBoard();
        const std::string move = PerftMoveText(Sr.RootBestIndex, 1);
        std::printf("%-14s %5d %12lld %9.3f %10.0f  %s %d\n", b.Name, depth,
                    static_cast<long long>(Sr.NodeCount), seconds, Sr.NodeCount / seconds, move.c_str(),
                    Sr.RootScore);
        std::fflush(stdout);
        totalNodes += Sr.NodeCount;
        totalSeconds += seconds;
    }
    std::printf("%-14s %5s %12lld %9.3f %10.0f\n", "total", "", static_cast<long long>(totalNodes),
                totalSeconds, totalNodes / totalSeconds);
    FreeHashTables();
    return 0;
}
