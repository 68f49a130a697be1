// The generator against Stockfish: along seeded random playouts (the game turned now and then), the
// legal moves equal Stockfish's at every position, and perft --divide 3 matches on a sample.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "../playout_util.h"
#include "engine/perft.h"
#include "tests/stockfish_peer.h"

namespace {

// "move: count" lines of `go perft depth` on the position.
std::map<std::string, uint64_t> Divide(StockfishPeer& peer, const std::string& position, int depth) {
    // Sends the position and a perft command, then reads lines until "Nodes searched" or until
    // fgets returns null at the end of the stream.
    peer.Send(position);
    peer.Send("go perft " + std::to_string(depth));
    std::map<std::string, uint64_t> lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, peer.Out)) {
        std::string line = buffer;
        if (line.rfind("Nodes searched", 0) == 0) break;
        size_t colon = line.find(": ");
        // A colon at offset 4 or 5 keeps only move lines, such as "e2e4: 20" or "b7b8q: 1"; every
        // other output line is skipped.
        if (colon != std::string::npos && colon >= 4 && colon <= 5)
            lines[line.substr(0, colon)] = std::stoull(line.substr(colon + 2));
    }
    return lines;
}

// Stockfish replays the played coordinate texts from the original FEN, so the engine's turned
// orientation never reaches the peer.
std::string PositionCommand(const std::string& fen, const std::vector<std::string>& moves) {
    std::string command = "position fen " + fen;
    if (!moves.empty()) {
        command += " moves";
        for (const std::string& m : moves) command += " " + m;
    }
    return command;
}

const char* StartFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
};

TEST(MovegenOracle, LegalMovesAndDivideMatchStockfish) {
    // The test skips rather than fails when the peer binary is not executable.
    if (access(StockfishPath, X_OK) != 0) GTEST_SKIP() << "no " << StockfishPath;
    // Ignoring SIGPIPE makes a write to a dead peer fail instead of killing the test process.
    std::signal(SIGPIPE, SIG_IGN);
    StockfishPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.Send("uci");

    int positions = 0, divides = 0;
    uint32_t seed = 1;
    for (const char* fen : StartFens) {
        // Six games per start FEN give 36 playouts; the seed keeps counting across FENs, and even
        // seeds start from the turned game.
        for (int game = 0; game < 6; ++game, ++seed) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(fen, seed % 2 == 0));
            RandomPlayout(seed, 120, true, [&](const std::vector<std::string>& moves) {
                // An ASSERT inside the lambda only returns from the lambda, so after the first
                // failure later positions of the playout are skipped here.
                if (::testing::Test::HasFailure()) return;
                std::string position = PositionCommand(fen, moves);
                std::map<std::string, uint64_t> expected = Divide(peer, position, 1);
                std::vector<std::string> theirs;
                // std::map iterates its keys in sorted order, matching the sorted list from
                // LegalMoveTexts.
                for (const auto& [move, count] : expected) theirs.push_back(move);
                ASSERT_EQ(LegalMoveTexts(), theirs) << position;
                ++positions;
                // Positions after 7, 32, 57, 82 and 107 played moves also get a depth-3 divide
                // comparison.
                if (moves.size() % 25 == 7) {
                    std::map<std::string, uint64_t> ours;
                    for (const DivideLine& l : PerftDivide(3)) ours[l.Move] = l.Nodes;
                    ASSERT_EQ(ours, Divide(peer, position, 3)) << position;
                    ++divides;
                }
            });
        }
    }
    peer.Stop();
    // Both counts must be positive, so the test cannot pass by checking nothing.
    EXPECT_GT(positions, 0);
    EXPECT_GT(divides, 0);
}

} // namespace
