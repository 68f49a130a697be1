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

namespace {

const char* StockfishPath = "/usr/games/stockfish";

// One Stockfish process, spoken to over two pipes.
struct Peer {
    pid_t Pid = -1;
    FILE* In = nullptr;  // its standard input
    FILE* Out = nullptr; // its standard output

    bool Start() {
        int toPeer[2], fromPeer[2];
        if (pipe(toPeer) != 0 || pipe(fromPeer) != 0) return false;
        Pid = fork();
        if (Pid == 0) {
            dup2(toPeer[0], 0);
            dup2(fromPeer[1], 1);
            close(toPeer[1]);
            close(fromPeer[0]);
            execl(StockfishPath, StockfishPath, (char*)nullptr);
            _exit(127);
        }
        close(toPeer[0]);
        close(fromPeer[1]);
        In = fdopen(toPeer[1], "w");
        Out = fdopen(fromPeer[0], "r");
        return Pid > 0 && In && Out;
    }
    void Send(const std::string& line) {
        std::fprintf(In, "%s\n", line.c_str());
        std::fflush(In);
    }
    // "move: count" lines of `go perft depth` on the position.
    std::map<std::string, uint64_t> Divide(const std::string& position, int depth) {
        Send(position);
        Send("go perft " + std::to_string(depth));
        std::map<std::string, uint64_t> lines;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, Out)) {
            std::string line = buffer;
            if (line.rfind("Nodes searched", 0) == 0) break;
            size_t colon = line.find(": ");
            if (colon != std::string::npos && colon >= 4 && colon <= 5)
                lines[line.substr(0, colon)] = std::stoull(line.substr(colon + 2));
        }
        return lines;
    }
    void Stop() {
        if (In) {
            Send("quit");
            std::fclose(In);
        }
        if (Out) std::fclose(Out);
        if (Pid > 0) waitpid(Pid, nullptr, 0);
    }
};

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
    if (access(StockfishPath, X_OK) != 0) GTEST_SKIP() << "no " << StockfishPath;
    std::signal(SIGPIPE, SIG_IGN);
    Peer peer;
    ASSERT_TRUE(peer.Start());
    peer.Send("uci");

    int positions = 0, divides = 0;
    uint32_t seed = 1;
    for (const char* fen : StartFens) {
        for (int game = 0; game < 6; ++game, ++seed) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(fen, seed % 2 == 0));
            RandomPlayout(seed, 120, true, [&](const std::vector<std::string>& moves) {
                if (::testing::Test::HasFailure()) return;
                std::string position = PositionCommand(fen, moves);
                std::map<std::string, uint64_t> expected = peer.Divide(position, 1);
                std::vector<std::string> theirs;
                for (const auto& [move, count] : expected) theirs.push_back(move);
                ASSERT_EQ(LegalMoveTexts(), theirs) << position;
                ++positions;
                if (moves.size() % 25 == 7) {
                    std::map<std::string, uint64_t> ours;
                    for (const DivideLine& l : PerftDivide(3)) ours[l.Move] = l.Nodes;
                    ASSERT_EQ(ours, peer.Divide(position, 3)) << position;
                    ++divides;
                }
            });
        }
    }
    peer.Stop();
    EXPECT_GT(positions, 0);
    EXPECT_GT(divides, 0);
}

} // namespace
