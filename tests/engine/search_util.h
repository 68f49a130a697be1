// Test helpers of the search: a fresh engine with the console's table size, a frozen clock, and a
// search run to its decision with everything it printed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Fresh engine (tables, 65,536 transposition entries, seeded random generator, frozen clock).
void StartSearchEngine();
// Game position from FEN, turned when White is to move so that the engine's side (side A) moves.
bool SetUpSearchPosition(const std::string& fen);

struct SearchRun {
    int64_t Nodes = 0;
    int64_t QNodes = 0;
    int MaxDepth = 0;
    int Depth = 0;    // IterationDepth - 1 at the decision
    int Score = 0;    // RootScore
    std::string Move; // coordinates with the promotion letter, real squares
    int Slices = 0;
    std::vector<std::string> Lines; // thinking lines, in order
};

// Searches the game position until the search decides to play. depth > 0 is "sd depth" (else the
// fixed move time of a new game, 5 s, decides, read from the frozen clock it never runs out).
SearchRun RunSearch(int depth, int sliceBudget = 9999);
