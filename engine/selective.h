// Selective search: which nodes stand pat and what they generate, the checks ply at the horizon,
// the null move with its verification, the extensions and the material-only cut-off.
#pragma once
#include <cstdint>

// Full-width entry at ply p, after the probe. The checks ply: true when it applied (the node stood
// pat or generated captures and checks); otherwise the caller generates every move.
bool ApplyChecksPly(uint8_t p);
// After full generation, in this order.
void ApplyNullMove(uint8_t p);
void ApplyExtensions(uint8_t p);
void ApplyMaterialCutoff(uint8_t p);

// Entry of a node beyond the horizon (p > Horizon).
void EnterQuiescenceNode(uint8_t p);

// Completion of a node whose null move or verification is running (NullMoveFlag 1 or 2).
// Returns true when the node's list starts again from entry 0 (the caller descends).
bool FinishNullMovePhase(uint8_t p);
