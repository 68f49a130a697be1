// The thinking line: depth, score, time, nodes and the expected line of play, printed at the
// search's root events.
#pragma once
#include <string>

// Builds the line from the search state and the transposition table, writes it to standard output
// and the log, and keeps KibitzPv, KibitzDepth and HintText for the kibitz lines and "hint".
// The search board and Ply are as before the call.
void PrintThinkingLine();

// Standard-output writer of the thinking lines: the text, a line end, and a flush (the interface
// reads a pipe).
void WriteThinkingOutput(const std::string& line);
