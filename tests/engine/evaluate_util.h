// Test helper of the evaluation: colour symmetry along random games.
#pragma once
#include <cstdint>

// Plays `seeds` random games of up to `plies` plies from the start position (turning the game now
// and then) and expects, at every position with at most two rooks and one queen a side, that the
// evaluation and that of the turned game at the opposite ply parity negate (or are both -1).
void ExpectSymmetryAlongRandomGames(uint32_t firstSeed, uint32_t seeds, int plies);
