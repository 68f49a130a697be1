// Slice-budget invariance and determinism of every build, deeper searches on more positions.
#include <gtest/gtest.h>

#include "../search_util.h"
#include "engine/builds.h"
#include "engine/settings.h"

namespace {

// Pairs a trace label with a build profile.
struct NamedBuild {
    const char* Name;
    const BuildProfile* Build;
};
// Every build in this list is run against every case below.
const NamedBuild AllBuilds[] = {{"2.4", &Build24}, {"2.1", &Build21}, {"2.0", &Build20}, {"1.8", &Build18}};

struct DepthCase {
    const char* Name;
    const char* Fen;
    int Depth;
};

const DepthCase InvarianceCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
    {"in check", "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3", 5},
    {"promotion race", "8/2P5/8/8/8/8/5pk1/K7 w - - 0 1", 7},
    {"pawn ending", "8/5k2/3p4/1p1Pp3/pP2Pp2/P4P2/8/6K1 w - - 0 1", 10},
    {"kiwipete deeper", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
};

// Each search starts from a fresh engine with the speculative factor set to the rules' default.
// Runs within one build therefore differ only in their slice budget.
SearchRun Search(const char* fen, int depth, int budget) {
    StartSearchEngine();
    Cfg.SpeculativeFactor = Rules.SpeculativeDefault;
    EXPECT_TRUE(SetUpSearchPosition(fen));
    return RunSearch(depth, budget);
}

// Each build keeps 2.4's property: where a slice ends does not change the search, and the same
// search twice gives the same result.
TEST(BuildSearchDeep, SliceBudgetAndRepetitionDoNotChangeTheSearch) {
    for (const NamedBuild& b : AllBuilds) {
        SCOPED_TRACE(b.Name);
        // BuildScope makes this build's profile active for all cases of this iteration.
        BuildScope scope(*b.Build);
        for (const DepthCase& c : InvarianceCases) {
            SCOPED_TRACE(c.Name);
            // The reference uses budget 9999. Repeating 9999 in the budget list checks that a
            // second identical search matches, while 0, 1 and 7 end slices early and often.
            const SearchRun reference = Search(c.Fen, c.Depth, 9999);
            ASSERT_FALSE(reference.Move.empty());
            for (int budget : {9999, 0, 1, 7}) {
                SCOPED_TRACE(budget);
                const SearchRun run = Search(c.Fen, c.Depth, budget);
                // Every reported field, the score and printed lines included, must match the
                // reference exactly.
                EXPECT_EQ(run.Nodes, reference.Nodes);
                EXPECT_EQ(run.QNodes, reference.QNodes);
                EXPECT_EQ(run.MaxDepth, reference.MaxDepth);
                EXPECT_EQ(run.Move, reference.Move);
                EXPECT_EQ(run.Score, reference.Score);
                EXPECT_EQ(run.Lines, reference.Lines);
            }
        }
    }
}

} // namespace
