// The texts of the thinking panel.
#pragma once
#include <string>

// "n-m" and the root move being searched, while the computer thinks or ponders; else the last text.
void GetRootProgressText(std::string& text);
// The game's thinking line, called by the search at every root event: the log line, the panel's
// ThinkingLine, the progress text and the expected reply for pondering.
void ShowThinkingLine();
