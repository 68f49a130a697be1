#include "engine/makemove.h"

void MakeMoveFull(uint8_t, uint8_t) {}
void MakeMove(uint8_t, uint8_t) {}
void UnmakeMove(uint8_t, uint8_t) {}
