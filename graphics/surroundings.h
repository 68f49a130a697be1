// What stands around the board: nothing, a room or a box of dots (option Surrounding).
#pragma once
#include <cstdint>

constexpr int SurroundingFaces = 1001; // SurroundingsStart .. SurroundingsStart + 1000

struct SurroundingState {
    uint8_t Surrounding = 0;      // 0 none, 1 room, 2 dots
    uint8_t SurroundingBuilt = 0; // the value last built
    // The program's random generator, a uniform integer 0 .. range - 1; the C library's when unset.
    int (*Random)(int range) = nullptr;
};
extern SurroundingState Surroundings;

// Rewrites the surroundings range for Surroundings.Surrounding.
void BuildSurroundings();
