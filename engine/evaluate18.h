// The static evaluation of the 1.8 build: an older, smaller term list without lazy exits,
// contempt or mobility.
#pragma once
#include <cstdint>

// Score of SearchBoard for side A; never 0.
int16_t EvaluatePosition18();
struct EvalScan;
// The pawn-structure sum of a scanned board (what the pawn cache holds), positive for side A.
int16_t ComputePawnScore18(const EvalScan& e);
// Material of GameBoard.
int16_t ComputeMaterialBalance18();

// Noise by root move: filled at the start of every search when moves are varied, and swapped
// along with the root moves.
constexpr int RootNoiseSize = 256;
struct RootNoiseState {
    int16_t Noise[RootNoiseSize];
    int32_t RootPiecesA; // side A's knights, bishops, rooks and queens when the search started
};
extern RootNoiseState RootNoise;

// At the root set-up: the noise table and the root piece count.
void PrepareEvaluation18();
