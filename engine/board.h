// Reset, copy, save and turn of the game state.
#pragma once
#include <cstdint>

void CopyGameBoardToSearchBoard();
void SaveBoardAtPly(uint8_t ply);
void RestoreBoardAtPly(uint8_t ply);
uint8_t SwapPieceColour(uint8_t code);
void TurnGame();
void NewGame();
// The console's announcements at the end of NewGame (start line, board, ready line, kibitz).
void AnnounceNewGame();

// Records a played half-move at HalfMoveCount and counts it; past the record's end only counts.
void RecordPlayedMove(uint8_t from, uint8_t to, uint8_t promotion);

// The program's one random generator.
void SeedRandom(uint32_t seed);
// Uniform integer 0..range-1.
int RandomInt(int range);
