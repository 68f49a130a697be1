// Longer searches: tactics at a fixed depth, and slice-budget invariance on deeper searches.
#include <gtest/gtest.h>

#include "../search_util.h"

namespace {

// Depth defaults to 5; only the last case sets its own.
struct TacticCase {
    const char* Name;
    const char* Fen;
    const char* Move; // the best move, as Stockfish 15.1 finds it at depth 22
    int Depth = 5;
};

const TacticCase Tactics[] = {
    {"scholar's mate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7"},
    {"back rank", "2r3k1/5ppp/8/8/8/8/5PPP/2R3K1 w - - 0 1", "c1c8"},
    {"back rank, open file", "6k1/pp3ppp/8/8/8/8/PP3PPP/3R2K1 w - - 0 1", "d1d8"},
    {"mate in 2", "7k/8/5K2/8/8/8/8/1R6 w - - 0 1", "f6g6"},
    {"knight fork", "2q3k1/8/8/3N4/8/8/8/4K3 w - - 0 1", "d5e7"},
    {"pin", "7k/8/8/8/3q4/8/2K5/2B5 w - - 0 1", "c1b2"},
    {"knight promotion fork", "8/4P1k1/3q4/8/8/8/7P/K7 w - - 0 1", "e7e8n"},
    {"hanging queen", "r1b1kbnr/pppp1ppp/2n5/4p1q1/4P3/3P1N2/PPP2PPP/RNBQKB1R w KQkq - 0 1", "c1g5"},
    // Zugzwang: only a quiet king move keeps the squeeze; a null move would miss it unverified.
    {"zugzwang", "1q1k4/2Rr4/8/2Q3K1/8/8/8/8 w - - 0 1", "g5h6"},
    // Only the rook stepping to f1 holds the draw.
    {"rook against the pawns", "8/8/p1p5/1p5p/1P5p/8/PPP2K1p/4R1rk w - - 0 1", "e1f1", 10},
};

// Each case runs from a fresh engine, and only the chosen move is compared.
TEST(SearchTactics, BestMoveAtAFixedDepth) {
    for (const TacticCase& c : Tactics) {
        SCOPED_TRACE(c.Name);
        StartSearchEngine();
        ASSERT_TRUE(SetUpSearchPosition(c.Fen));
        EXPECT_EQ(RunSearch(c.Depth).Move, c.Move);
    }
}

struct DeepCase {
    const char* Name;
    const char* Fen;
    int Depth;
};

// These depths go beyond the quicker invariance cases, for example 7 from the start position.
const DeepCase DeepCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 7},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
    {"rook ending", "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40", 9},
    {"zugzwang", "1q1k4/2Rr4/8/2Q3K1/8/8/8/8 w - - 0 1", 6},
};

TEST(SearchTactics, DeepSearchesDoNotDependOnTheSliceBudget) {
    for (const DeepCase& c : DeepCases) {
        SCOPED_TRACE(c.Name);
        StartSearchEngine();
        ASSERT_TRUE(SetUpSearchPosition(c.Fen));
        // The reference uses budget 9999. Each other budget runs from a fresh engine and the same
        // position, so only where slices end differs.
        const SearchRun reference = RunSearch(c.Depth, 9999);
        for (int budget : {0, 499, 4999}) {
            SCOPED_TRACE(budget);
            StartSearchEngine();
            ASSERT_TRUE(SetUpSearchPosition(c.Fen));
            const SearchRun run = RunSearch(c.Depth, budget);
            // Score is not among the fields compared here; the node counts, depth, move and
            // printed lines must match.
            EXPECT_EQ(run.Nodes, reference.Nodes);
            EXPECT_EQ(run.QNodes, reference.QNodes);
            EXPECT_EQ(run.MaxDepth, reference.MaxDepth);
            EXPECT_EQ(run.Move, reference.Move);
            EXPECT_EQ(run.Lines, reference.Lines);
        }
    }
}

} // namespace
