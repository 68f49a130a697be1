// perft [--divide] [--turned] DEPTH FEN...
// Counts the move paths of DEPTH plies from the FEN position with the engine's generator, make and
// legality tests. --divide first prints one line per root move; --turned turns the game first, so
// that the engine plays the other colour as side A. Nodes per second go to standard error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/board.h"
#include "engine/perft.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: perft [--divide] [--turned] DEPTH FEN\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool divide = false, turned = false;
    int arg = 1;
    for (; arg < argc; ++arg) {
        std::string a = argv[arg];
        if (a == "--divide")
            divide = true;
        else if (a == "--turned")
            turned = true;
        else
            break;
    }
    if (argc - arg < 2) return Usage();
    std::string depthText = argv[arg++];
    char* end = nullptr;
    long depth = std::strtol(depthText.c_str(), &end, 10);
    if (depthText.empty() || *end != '\0' || depth < 1 || depth > PerftMaxDepth) {
        std::fprintf(stderr, "perft: DEPTH must be a number from 1 to %d\n", PerftMaxDepth);
        return 2;
    }
    std::string fen = argv[arg++];
    for (; arg < argc; ++arg) fen += std::string(" ") + argv[arg];

    BuildPieceTables();
    std::string error;
    if (!LoadFen(fen, error)) {
        std::fprintf(stderr, "perft: bad FEN: %s\n", error.c_str());
        return 2;
    }
    if (turned) TurnGame();

    auto start = std::chrono::steady_clock::now();
    uint64_t nodes = 0;
    if (divide) {
        for (const DivideLine& line : PerftDivide(int(depth))) {
            std::printf("%s: %llu\n", line.Move.c_str(), (unsigned long long)line.Nodes);
            nodes += line.Nodes;
        }
    } else {
        nodes = Perft(int(depth));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("Nodes: %llu\n", (unsigned long long)nodes);
    std::fflush(stdout);
    std::fprintf(stderr, "%.0f nodes per second (%.3f s)\n", seconds > 0 ? nodes / seconds : 0.0, seconds);
    return 0;
}
