// The thinking line: depth, score, time, nodes and the expected line of play, printed at the
// search's root events.
#pragma once
#include <string>
#include <string_view>

#include "engine/state.h"

// Builds the line from the search state and the transposition table, writes it to standard output
// and the log, and keeps KibitzPv, KibitzDepth and HintText for the kibitz lines and "hint".
// The search board and Ply are as before the call.
void PrintThinkingLine();

// Standard-output writer of the thinking lines: the text, a line end, and a flush (the interface
// reads a pipe).
void WriteThinkingOutput(const std::string& line);

// How a host's thinking line differs from the console's.
struct ThinkingLineStyle {
    bool GameMarks = false;      // the log's mate mark reads " <Mate in N>" in place of " <MN>"
    std::string_view AfterNodes; // written right after the nodes column
};

// What the line found of the user's expected reply (its second move).
struct ThinkingLineReply {
    bool Marked = false; // a fail mark was written
    bool Found = false;  // the line reached its second move
    SquarePair Move{0, 0};
    std::string Text; // its algebraic text, without a check mark
};

// Appends the thinking line of the current search state to `line` (from the depth column on) and,
// when `display` is given, its pieces from the best root move on with the display's marks
// (" =+=", " =-=", " =mate in N="). Both are cut at 255 characters. Sets HintText; reads no clock.
// The search board and Ply are as before the call.
void ComposeThinkingLine(std::string& line, std::string* display, const ThinkingLineStyle& style,
                         ThinkingLineReply& reply);
