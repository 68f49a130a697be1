// State of the search: driver, node search and selective search. Every node keeps its state in
// per-ply arrays, so a slice can stop after any return to a parent ply and resume later.
#pragma once
#include "engine/state.h"
#include <cstdint>
#include <string>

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
    int16_t ExtensionEighths[PlyCount];    // 1.8: ExtensionPlies, whole plies
    uint8_t CheckExtensionCount[PlyCount]; // earlier builds: two-reply check extensions on the path
    int32_t PlyHashIndex[PlyCount];
    HashCheckPair PlyHashCheck[PlyCount];
    uint32_t PlySquareSum[PlyCount];      // square part of the node's index key, for guessing the children's
    uint8_t ChildReturned[PlyCount];      // a child completed; its result is still to be looked at
    int16_t LegalMovesLeft[PlyCount];     // -1 marks stalemate
    uint8_t SavedLastMoveIndex[PlyCount]; // the list kept while a null move is searched

    // Driver.
    uint8_t ResumePly;
    int16_t SliceCounter;
    uint8_t RootBestIndex;
    int16_t RootScore;
    int16_t RootStaticScore;
    int16_t PreviousRootScore;
    int16_t RootWindowLow;
    int16_t RootWindowHigh;
    uint8_t WindowWidenings;
    uint8_t LastRootFail; // 0 none, 1 low, 2 high
    uint8_t WindowRecentrings;
    uint8_t IterationDone;
    uint8_t StopFlag;
    uint8_t HumanTimeFactor;
    int32_t RootPawnKey;
    int32_t RootPieceCount;
    uint8_t BothSidesHavePieces;
    uint8_t NoNullMoveA;
    uint8_t NoNullMoveB;
    uint8_t RootPawnOnSeventhA;
    uint8_t RootPawnOnSeventhB;
    int64_t LastPauseTime;

    // Node search.
    uint8_t SnapshotPending; // the node has not saved its board yet
    uint8_t NullMovePly;     // ply of the most recent null move

    // Window of the static evaluation's early exits, set before every call.
    int16_t EvalBoundUpper;
    int16_t EvalBoundLower;

    // Root ordering and thinking line (search-A).
    int16_t MoveScores[MoveListSize]; // one-move look-ahead score of each move of the ordered list
    uint8_t KibitzDepth;              // depth of the last thinking line
    std::string KibitzPv;             // the last thinking line from its 32nd character on
    uint8_t FoundInBook;              // the current engine move comes from the book

    // Whether the side to move's king is attacked at ply p on entry: 0 not known yet, 1 not
    // attacked, 2 attacked. Lets the legality test of the children walk one line only.
    uint8_t MoverKingState[PlyCount];
    uint8_t EnteringPly; // the ply whose node is being entered, 0 outside a node's entry
};

extern SearchState Sr;
