// Pieces shared by the think and ponder steps.
#pragma once
#include <cstdint>
#include <string>

#include "game3d/engine_unit/unit_state.h"

// The move list holds texts for half-moves 0..1199 only.
inline bool HasMoveText(int16_t index) {
    return index >= 0 && index < MoveTextCount;
}

// "+" after a move text, kept to the text's 10 characters.
inline void AppendCheckMark(std::string& text) {
    if (text.size() < MoveTextLimit) text += '+';
}

// The root set-up's log lines: "Legal moves: " N, "Static score: " S.
void LogRootLines(int legalMoves, int staticScore);
// The header of the thinking lines and its 60 dashes, in the log.
void LogThinkingHeader();
