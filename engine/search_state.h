// State of the search: driver, node search and selective search.
#pragma once
#include "engine/state.h"
#include <cstdint>

struct HashCheckPair {
    uint16_t Word;
    uint8_t Byte;
};

struct SearchState {
    int64_t NodeCount; // 0: no search in progress
    int64_t QNodeCount;
    uint8_t MaxDepthReached;

    // Read by the transposition probes.
    uint8_t IterationDepth;
    uint8_t Horizon;
    uint8_t BaseHorizon;
    uint8_t NodeRepetitions;
    uint8_t HashNoNullHint;

    // Per ply.
    int16_t BestScore[PlyCount];
    int16_t SearchBounds[PlyCount + 2]; // entries p, p + 1, p + 2 belong to the node at ply p
    uint8_t BestMoveFrom[PlyCount];
    uint8_t BestMoveTo[PlyCount];
    int16_t ExtensionEighths[PlyCount];
    int32_t PlyHashIndex[PlyCount];
    HashCheckPair PlyHashCheck[PlyCount];
};

extern SearchState Sr;
