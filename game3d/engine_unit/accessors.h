// What the rest of the game program reads and changes of the engine. Squares are EngineSquares
// 0..63 (8 x row + file of the engine's frame, row 0 the computer's back rank).
#pragma once
#include <cstdint>
#include <string>

void GetThinkingLine(std::string& text);
int32_t GetCompletedDepth();
// RootScore in pawns: 1.05, -2.50, 0.07; -1 shows as 0.00.
void FormatScore(std::string& text);
uint32_t GetNodeCount();
int16_t GetHalfMoveCount();
// The text of half-move i; the empty text for a half-move not recorded.
void GetMoveText(std::string& text, int16_t i);
// 0 the computer is to move, 1 the user, 2 the game is over.
uint8_t GetTurnState();
uint8_t GetSquare(uint8_t s);
void SetSquare(uint8_t s, uint8_t piece);
void GetStatusText(std::string& text);
// 0 no check, 1 the computer in check, 2 the user in check (of the real position while pondering).
uint8_t GetCheckState();
uint8_t GetLastCaptured();
uint8_t GetVidFlag();
