// Published move-path counts at small depths, in both orientations (sanitizer build).
#include <gtest/gtest.h>

#include "engine/perft.h"
#include "playout_util.h"

namespace {

struct PerftCase {
    const char* Fen;
    int Depth;
    uint64_t Nodes;
};

const PerftCase Cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2, 2039},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 3, 2812},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    // The same position with colours exchanged and Black to move.
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3, 9467},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 1486},
};

TEST(PerftSmall, PublishedCountsInBothOrientations) {
    for (const PerftCase& c : Cases) {
        for (bool turned : {false, true}) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(c.Fen, turned)) << c.Fen;
            EXPECT_EQ(Perft(c.Depth), c.Nodes) << c.Fen << (turned ? " turned" : "");
        }
    }
}

TEST(PerftSmall, DivideListsEachRootMoveInCoordinates) {
    StartFreshEngine();
    // White pawn on b7 with a knight to take on a8: promotions by capture and by push.
    ASSERT_TRUE(SetUpFen("n1n4k/1P6/8/8/8/8/8/K7 w - - 0 1", true));
    std::vector<DivideLine> lines = PerftDivide(1);
    std::vector<std::string> moves;
    for (const DivideLine& l : lines) moves.push_back(l.Move + ": " + std::to_string(l.Nodes));
    std::vector<std::string> expected = {"a1a2: 1",  "a1b1: 1",  "a1b2: 1",  "b7a8b: 1", "b7a8n: 1",
                                         "b7a8q: 1", "b7a8r: 1", "b7b8b: 1", "b7b8n: 1", "b7b8q: 1",
                                         "b7b8r: 1", "b7c8b: 1", "b7c8n: 1", "b7c8q: 1", "b7c8r: 1"};
    EXPECT_EQ(moves, expected);
}

TEST(PerftSmall, BadFenIsRefusedWithAReason) {
    StartFreshEngine();
    const char* bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",           // seven ranks
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // nine squares
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",  // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",  // piece letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1",    // no white king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkx - 0 1",  // castling
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4 0 1", // en-passant rank
        "Pnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1",  // pawn on the last rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",  // counter
        "4k3/8/8/8/8/8/4r3/4K3 b - - 0 1",                           // White, not to move, in check
    };
    for (const char* fen : bad) {
        std::string error;
        EXPECT_FALSE(LoadFen(fen, error)) << fen;
        EXPECT_FALSE(error.empty()) << fen;
    }
}

} // namespace
