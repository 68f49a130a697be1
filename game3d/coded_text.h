// Texts kept as lists of small codes and turned into characters at run time.
#pragma once
#include <cstdint>
#include <string>

// 0 .. 26: code + 96 ("a" .. "z"); 30 .. 99: code + 18 (digits from 30); 100 blank; 101 "."; 102 "-".
char CodeToChar(uint8_t code);
// The 24-character title of the game screen.
void BuildTitleText(std::string& title);
