// Published move-path counts, from the position as loaded (Black is side A) and from the turned game.
#include <gtest/gtest.h>

#include "../playout_util.h"
#include "engine/perft.h"

namespace {

// Name labels the failure messages.
struct PerftCase {
    const char* Name;
    const char* Fen;
    int Depth;
    uint64_t Nodes;
};

// Nodes is the expected count of move paths at Depth from the loaded position.
const PerftCase Cases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
    {"position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"position4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"position5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
};

TEST(Perft, PublishedCountsInBothOrientations) {
    for (const PerftCase& c : Cases) {
        for (bool turned : {false, true}) {
            // Each run starts from a fresh engine, so nothing carries over between the two
            // orientations.
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(c.Fen, turned)) << c.Name;
            // The same count is required whether the game is turned or not.
            EXPECT_EQ(Perft(c.Depth), c.Nodes) << c.Name << (turned ? " turned" : "");
        }
    }
}

} // namespace
