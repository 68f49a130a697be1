// State of the game program's engine host, kept beside the engine's own structs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/state.h"

constexpr int MoveTextCount = 1200;   // half-move texts 0..1199
constexpr size_t MoveTextLimit = 10;  // characters of a move text
constexpr size_t UnitTextLimit = 255; // characters of the other texts
constexpr uint8_t NoPonderDepth = 2;  // PonderDepth without a ponder result

struct EngineUnitState {
    uint8_t VidFlag = 0; // "vid 1": a 1024 x 768 screen

    std::string ThinkingLine;     // the thinking panel's line
    std::string RootProgressText; // "n-m" and the root move being searched
    std::string StatusText;       // "game not finished" or a result sentence
    std::string MoveTextList[MoveTextCount];
    uint8_t LastCaptured = EmptySquare; // piece taken by the last move, 10 none

    // Thinking and pondering.
    SquarePair BookMove{0, 0};
    SquarePair PonderMove{0, 0}; // the user's move the ponder search assumes; (0, 0) none
    std::string PonderMoveText;
    SquarePair ExpectedReply{0, 0}; // second move of the last qualifying thinking line
    std::string ExpectedReplyText;
    uint8_t PonderDepth = NoPonderDepth;
    int16_t PonderScore = 0;
    uint8_t PonderReachedDepth = 0;
    uint8_t PonderActive = 0;
    uint8_t PonderHalfMoveClock = 0;
    uint8_t InCheckCopy[2] = {0, 0}; // side A, side B of the real position while pondering

    // The entry of the real repetition history that the ponder position's entry covers.
    uint8_t SavedRepetitionIndex = 0;
    int32_t SavedRepetitionHash = NeverMatchHash;
    uint16_t SavedRepetitionCheck = 0;
    uint8_t SavedRepetitionSide = 0;

    // FEN of the position the game was set up from (real squares); empty for a game from the start.
    std::string SetUpFen;

    // Work buffers of the thinking display, reserved once so that a slice allocates nothing.
    std::string LogLine;
    std::string DisplayLine;
};

extern EngineUnitState U;

// A fresh engine and engine unit (the heap tables freed, the console's output restored), as before
// InitEngine: for tests.
void ResetEngineUnit();
