// Node search: the steps of the search loop at the current ply (enter a fresh node, look at a
// returned child and descend into the next move, or complete the node and return to its parent),
// and the pieces of a node entry that the selective rules share.
#pragma once
#include <cstdint>

// The search loop itself is RunSearchLoop (search.h), defined in node.cpp beside its step.

// Static evaluation with the window of the node at ply p.
int16_t EvaluateAtNode(uint8_t p);
// PlyHashIndex and PlyHashCheck of the node at ply p, side to move by the ply's parity.
void ComputeNodeHash(uint8_t p);
// Counts the earlier occurrences of the node's position into NodeRepetitions (10 when the fifty-move
// rule holds since the root). With 2 or more the node is a draw: score 0, no moves; returns true.
bool IsRepeatedNode(uint8_t p);
// Transposition probe of the side to move at ply p; true when the table settles the node.
bool ProbeNode(uint8_t p);
// Every move of the side to move, with LegalMovesLeft and the mate and stalemate marks.
void GenerateNodeMoves(uint8_t p);
// The side to move's king is attacked at ply p (the attack count). During the node's entry it is
// counted from the move into p and noted in MoverKingState for the legality tests of its moves.
uint8_t CountAttacksOnMoverKing(uint8_t p);

// Pawn key and piece count of SearchBoard, as the fifty-move test compares them with the root's.
int32_t ComputeBoardPawnKey();
int32_t CountBoardPieces();
