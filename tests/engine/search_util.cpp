/*
 * Builds a repeatable engine for search tests and runs one search to the point where it decides to
 * play. StartSearchEngine must come first: it resets the shared state, builds the piece tables,
 * allocates 65,536 hash entries, seeds the random generator and installs a clock that never moves.
 * SetUpSearchPosition then loads a FEN into the game state and fixes the time control. RunSearch
 * drives the root set-up and the search slices while stdout is captured, then reads the counters,
 * score and chosen move back from the shared Sr and G state.
 */
#include "search_util.h"

#include <sstream>

#include "engine/board.h"
#include "engine/clock.h"
#include "engine/hash.h"
#include "engine/notation.h"
#include "engine/perft.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "engine/timecontrol.h"
#include <gtest/gtest.h>

namespace {

// Gives the same time of day on every call, so a run does not depend on the wall clock.
TimeOfDay FrozenTime() {
    return {12, 0, 0, 0};
}

} // namespace

void StartSearchEngine() {
    ResetEngineState();
    BuildPieceTables();
    HT.HashEntryCount = 65536;
    AllocateHashTables();
    SeedRandom(12345);
    SetTimeOfDaySource(FrozenTime);
}

bool SetUpSearchPosition(const std::string& fen) {
    std::string error;
    if (!LoadFen(fen, error)) return false;
    // Turns the game when the side to move matches BoardFlipped, so that side A is the one to
    // move.
    if (G.SideToMove == G.BoardFlipped) TurnGame();
    Tm.ClockMode = 0;
    Tm.FixedMoveTime = 500;
    Tm.DepthLimit = 0;
    return true;
}

SearchRun RunSearch(int depth, int sliceBudget) {
    if (depth > 0) SetSearchDepth(depth);
    Cfg.SliceBudget = static_cast<int16_t>(sliceBudget);
    Sr.NodeCount = Sr.QNodeCount = 0;
    Sr.MaxDepthReached = 0;
    StartClock();
    Sr.LastPauseTime = 0;
    Sr.RootScore = 0;

    SearchRun run;
    testing::internal::CaptureStdout();
    bool play = SetUpSearchRoot();
    run.Slices = 1;
    // Slices counts the root set-up as the first slice; a root that leaves NodeCount at zero ends
    // the run without any slice.
    while (!play && Sr.NodeCount != 0) {
        play = RunSearchSlice();
        run.Slices += 1;
    }
    const std::string out = testing::internal::GetCapturedStdout();

    // The thinking lines follow the line of dashes.
    std::istringstream lines(out);
    std::string line;
    bool inLines = false;
    while (std::getline(lines, line)) {
        if (inLines) run.Lines.push_back(line);
        // The separator is exactly 60 dashes; it is not stored, and only the lines after it are
        // kept.
        if (line == std::string(60, '-')) inLines = true;
    }
    run.Nodes = Sr.NodeCount;
    run.QNodes = Sr.QNodeCount;
    run.MaxDepth = Sr.MaxDepthReached;
    run.Depth = Sr.IterationDepth - 1;
    run.Score = Sr.RootScore;
    if (play) {
        CopyGameBoardToSearchBoard();
        // The move text is built only when the search decided to play, after copying the game
        // board onto the search board.
        run.Move = PerftMoveText(Sr.RootBestIndex, 1);
    }
    return run;
}
