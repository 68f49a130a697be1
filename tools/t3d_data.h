// Writer of the game's data file "T3D.dat": font sheets, clock dial, piece models and the clock case.
#pragma once
#include <string>

// The whole file, byte for byte.
std::string BuildT3DData();
