// The game as a PGN file, and the game log "T3Dlog.txt".
#pragma once
#include <cstdint>
#include <string>

constexpr const char* GameLogFile = "T3Dlog.txt";

// Writes name + ".pgn" in the current directory, replacing a file of that name.
void SavePgn(const std::string& name, const std::string& timeControlText);
// 1 switches logging on (creating the log anew when it was off), 0 off; other values change nothing.
void SetLogging(uint8_t on);
