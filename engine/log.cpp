#include "engine/log.h"

void WriteLog(const std::string&) {}
void PrintBoard() {}
void LogBoard() {}
void PrintCodedChar(uint8_t) {}
void PrintCodedCapital(uint8_t) {}
