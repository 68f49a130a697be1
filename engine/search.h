// The search driver: iterative deepening with an aspiration window at the root, run in slices.
// All state lives in the per-ply arrays (search_state.h), so a slice can end after any return to a
// parent ply and the next one walks down the kept move indices to where it stopped.
#pragma once
#include <cstdint>

// Prepares the root of a new search and runs the first slice; returns play now. With no legal
// move at the root no search starts: the game-end test claims the result (force mode on), the
// result is false and NodeCount stays 0.
bool SetUpSearchRoot();

// The root set-up up to the root's static score (RootScore and RootStaticScore), with the search
// starting at startDepth; keepPly60 leaves the castling rights and en-passant file of ply 60 alone
// (a host keeps a position there). Returns the number of legal root moves; with none, the root list
// is empty and the search board holds the game position.
int PrepareSearchRoot(uint8_t startDepth, bool keepPly60);

// One slice: the loop runs until SliceBudget returns to a parent ply or the end of an iteration,
// then the slice end decides. Returns play now: the move is entry RootBestIndex of ply 1.
bool RunSearchSlice();

// Root events: called by the node search when a child of the root improved the root's best score.
void HandleRootImprovement();

// The parts of a slice, for hosts that run them with differences.
void RunSearchLoop();
void PauseForSpeedLimitation();
void FinishIteration();
bool DecideToPlay();
