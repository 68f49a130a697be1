// The engine's chosen move played on the game position, and the score as the programs show it.
#pragma once
#include <cstdint>
#include <string>

// Entry index of the ply-1 list made on the game position: board, castling rights, en-passant file,
// in-check flags, 50-move clock, repetition entry and the game record (side A's move count).
void MakeOnGamePosition(uint8_t index);

// The score in pawns: -1 counts as 0; -250 is "-2.50", 5 is "0.05".
std::string KibitzScoreText(int16_t score);
