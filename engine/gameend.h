// Game-end rules on the game position: mate, stalemate, 50 moves, threefold repetition, material.
#pragma once
#include <cstdint>

enum GameResult : uint8_t {
    WhiteMated,
    BlackMated,
    DrawStalemate,
    DrawFiftyMoves,
    DrawRepetition,
    DrawMaterial,
};

// Examine the game position after a side A move (side B to move), or after a side B move.
// Every result found is announced and sets ForceMode.
void CheckGameEndSideB();
void CheckGameEndSideA();

// The console's claim: the line for the interface on standard output, then the result in the log.
void AnnounceGameResult(GameResult result);
// The result's log line ("Game-result: ...").
const char* GameResultLogText(GameResult result);
