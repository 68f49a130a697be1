// Playing the move the search (or the book) has chosen: log, statistics, resignation, the "move"
// line, kibitz lines, the move on the game position, the game-end test and the table's ageing.
#pragma once
#include <cstdint>
#include <string>

void PlayEngineMove();
