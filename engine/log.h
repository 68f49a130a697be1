// Log writer, board diagram and the banner's coded characters.
#pragma once
#include <cstdint>
#include <string>

void WriteLog(const std::string& line);
void PrintBoard();
void LogBoard();
void PrintCodedChar(uint8_t code);
void PrintCodedCapital(uint8_t code);
