// Making and unmaking moves of a ply's move list on the search board.
#pragma once
#include <cstdint>

void MakeMoveFull(uint8_t index, uint8_t ply);
void MakeMove(uint8_t index, uint8_t ply);
void UnmakeMove(uint8_t index, uint8_t ply);
