// Playing the move the search (or the book) has chosen: log, statistics, resignation, the "move"
// line, kibitz lines, the move on the game position, the game-end test and the table's ageing.
#pragma once
#include <cstdint>
#include <string>

// The kibitz score: -1 counts as 0; -250 is "-2.50", 5 is "0.05".
std::string KibitzScoreText(int16_t score);
void PlayEngineMove();
