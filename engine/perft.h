// Setting up a position from FEN, and counting move paths (perft) with the engine's own routines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Sets the game position from a FEN text in the engine's frame: Black is side A, BoardFlipped 0.
// Resets boards, per-ply state and the game record as a set-up does. On bad input returns false
// with the reason in `error` and leaves the game untouched.
bool LoadFen(const std::string& fen, std::string& error);

// Moves of the game position's side to move, from the root (ply 1) down.
uint64_t Perft(int depth);

struct DivideLine {
    std::string Move; // coordinates, lower-case promotion letter: e7e8n
    uint64_t Nodes;
};
// One line per legal root move, sorted by the move text.
std::vector<DivideLine> PerftDivide(int depth);

// Coordinates of move `index` of ply's list, with the promotion letter when it promotes.
std::string PerftMoveText(uint8_t index, uint8_t ply);

// Deepest depth the per-ply arrays allow.
constexpr int PerftMaxDepth = 50;
