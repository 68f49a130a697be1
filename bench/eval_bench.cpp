// eval_bench [SECONDS]
// Evaluates a fixed set of positions (openings, middlegames, endings, both orientations) over and
// over with a full window and prints evaluations per second (the pawn cache warm, as in a search).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/board.h"
#include "engine/evaluate.h"
#include "engine/hash.h"
#include "engine/perft.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r4rk1/pp3ppp/2n1b3/q7/3P4/P1Q1BN2/5PPP/R3KB1R w KQ - 1 15",
    "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPPBBPPP/2KR3R w - - 4 10",
    "r1b2rk1/pp1nqpp1/2p1p2p/3p4/3P2PP/2NBPN2/PPQ2P2/2KR3R w - - 0 14",
    "r4rk1/pp3ppp/2n1bn2/8/8/2N1BN2/PP3PPP/R4RK1 w - - 0 12",
    "6k1/5ppp/8/8/8/8/1q3PPP/R5K1 w - - 0 30",
    "8/pp3k2/8/3P4/2P5/8/5PP1/4K3 b - - 0 1",
    "8/3k4/8/1PP5/8/8/5pp1/4K3 w - - 0 1",
    "8/4k3/3b4/3p4/3P4/3B4/4K3/8 w - - 0 1",
    "8/8/8/4k3/8/8/8/4KBN1 w - - 0 1",
    "8/8/3k4/3r4/8/3KRN2/8/8 w - - 0 1",
};

struct Board {
    uint8_t Squares[BoardSize];
    uint8_t Flipped;
};

} // namespace

int main(int argc, char** argv) {
    // A missing argument gives 1 second; atof turns text that is not a number into 0, and the
    // negated test also rejects negative values and NaN, so all of these print the usage line and
    // return 2.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: eval_bench [SECONDS]\n");
        return 2;
    }
    ResetEngineState();
    BuildPieceTables();
    // A small table of 4096 entries is enough here; if the allocation fails the program stops with
    // 1 before any position is loaded.
    HT.HashEntryCount = 4096;
    if (!AllocateHashTables()) {
        std::fprintf(stderr, "eval_bench: no memory for the tables\n");
        return 1;
    }
    Cfg.VaryMoves = 0;
    Cfg.Contempt = 0;

    std::vector<Board> boards;
    // Each position is loaded twice, as given and then turned, so the 14 strings give 28 boards.
    for (const char* fen : kPositions) {
        for (bool turned : {false, true}) {
            std::string error;
            if (!LoadFen(fen, error)) {
                std::fprintf(stderr, "eval_bench: %s: %s\n", fen, error.c_str());
                return 1;
            }
            // TurnGame acts on the game board, so it must come before CopyGameBoardToSearchBoard,
            // whose result is what gets saved.
            if (turned) TurnGame();
            CopyGameBoardToSearchBoard();
            // Saving the search board and its flip flag lets the timed loop restore a position
            // with one memcpy instead of parsing the string again.
            Board b;
            std::memcpy(b.Squares, G.SearchBoard, BoardSize);
            b.Flipped = G.BoardFlipped;
            boards.push_back(b);
        }
    }

    using Clock = std::chrono::steady_clock;
    const int repeats = 2000;
    long checksum = 0, evaluations = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
        for (const Board& b : boards) {
            std::memcpy(G.SearchBoard, b.Squares, BoardSize);
            G.BoardFlipped = b.Flipped;
            for (int i = 0; i < repeats; ++i) {
                // i & 1 alternates the ply: i = 0 gives 1, i = 1 gives 2, i = 2 gives 1 again.
                G.Ply = uint8_t(1 + (i & 1));
                // Both bounds are set before every call, so each evaluation starts from the same
                // full window of -31000 to 31000.
                Sr.EvalBoundLower = -31000;
                Sr.EvalBoundUpper = 31000;
                // Summing the scores uses every result, and the printed sum lets two builds be
                // compared for identical evaluations.
                checksum += EvaluatePosition();
            }
            evaluations += repeats;
        }
        // Time is read only after a whole pass of 28 boards times 2000, i.e. 56,000 evaluations,
        // so a run can overshoot the requested seconds; the rate divides by the measured time,
        // e.g. two passes in 1.2 s print 112000 / 1.2 = 93333.
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    std::printf("evaluations per second: %.0f (%ld evaluations of %zu positions, full window)\n",
                evaluations / elapsed, evaluations, boards.size());
    std::printf("checksum %ld\n", checksum);
    FreeHashTables();
    return 0;
}
