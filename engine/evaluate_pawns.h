// Terms of the static evaluation that the frame calls at fixed steps: pawn structure (through
// the pawn-structure cache), pawn endings, trapped bishops, king safety and the endgame corrections.
#pragma once
#include <cstdint>

#include "engine/evaluate.h"

// Sum of the pawn-structure terms, positive for side A (what the cache holds).
int16_t ComputePawnScore(const EvalScan& e);
// PawnScore from the cache, computed and stored on a miss; added to the positional sum.
void EvaluatePawnStructure(EvalScan& e);
// King and pawns only: a fifth of the pawn score, and the rule of the square.
void EvaluatePawnEndings(EvalScan& e);
void EvaluateTrappedBishops(EvalScan& e);
void EvaluateKingSafety(EvalScan& e);
// Only while few units are left.
void EvaluateEndgame(EvalScan& e);
