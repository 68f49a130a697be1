// The static evaluation of the 2.1 and 2.0 builds: the common steps with the older mobility,
// knight corrections and lazy exits; no pawn majorities, pawn-ending step or trapped bishops.
#pragma once
#include <cstdint>

int16_t EvaluatePosition21();
