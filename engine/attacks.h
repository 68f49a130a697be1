// Attack counts, king tests and the possible-move tests of the search board.
#pragma once
#include <cstdint>

uint8_t CountAttacksBySideB(uint8_t square);
uint8_t CountAttacksBySideA(uint8_t square);
// CountAttacksBySideB(square) != 0 (and the twin), stopping at the first attacker found.
bool IsAttackedBySideB(uint8_t square);
bool IsAttackedBySideA(uint8_t square);
// Single terms of the attack counts on `square`: the ray along `dir` (one of the eight steps), and
// the neighbour or knight square `from` if it held `piece`.
uint8_t RayAttackBySideB(uint8_t square, int dir);
uint8_t RayAttackBySideA(uint8_t square, int dir);
uint8_t StepAttackBySideB(uint8_t square, uint8_t from, uint8_t piece);
uint8_t StepAttackBySideA(uint8_t square, uint8_t from, uint8_t piece);
// Step of the line from one playing square to another, 0 when they share no line.
int LineDirection(uint8_t from, uint8_t to);
uint8_t IsSideAKingAttacked();
uint8_t IsSideBKingAttacked();
uint8_t IsPseudoLegalMoveSideA(uint8_t from, uint8_t to);
uint8_t IsPseudoLegalMoveSideB(uint8_t from, uint8_t to);
