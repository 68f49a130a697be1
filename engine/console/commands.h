// The xboard command handler and the user's moves.
#pragma once
#include <cstdint>
#include <string>

constexpr uint8_t MoverSideA = 0;
constexpr uint8_t MoverSideB = 1;

// Logs InputLine and carries out the command it holds.
void HandleCommand();
// A coordinate move: at least four characters, a..h 1..8 a..h 1..8.
bool HasMoveShape(const std::string& line);
// Checks the move in InputLine against the side's generated moves, makes and records it.
void ApplyUserMove(uint8_t side);
// "setboard": the position of the FEN from column 10 of InputLine.
void SetUpPosition();
