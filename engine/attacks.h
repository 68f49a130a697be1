// Attack counts, king tests and the possible-move tests of the search board.
#pragma once
#include <cstdint>

uint8_t CountAttacksBySideB(uint8_t square);
uint8_t CountAttacksBySideA(uint8_t square);
// CountAttacksBySideB(square) != 0 (and the twin), stopping at the first attacker found.
bool IsAttackedBySideB(uint8_t square);
bool IsAttackedBySideA(uint8_t square);
uint8_t IsSideAKingAttacked();
uint8_t IsSideBKingAttacked();
uint8_t IsPseudoLegalMoveSideA(uint8_t from, uint8_t to);
uint8_t IsPseudoLegalMoveSideB(uint8_t from, uint8_t to);
