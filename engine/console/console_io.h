// The console: lines in from standard input, lines out to standard output.
#pragma once
#include <cstdio>
#include <string>

constexpr size_t MaxLineLength = 255;

// Once at program start: standard output flushed at every line end (the interface reads a pipe),
// and SIGINT ignored (xboard sends it; the default action would end the engine).
void PrepareConsole();

// Reads one line: a trailing carriage return is dropped and the rest cut at 255 characters.
// Returns false at the end of the input (or on a read error) when no character was read.
bool ReadLineFrom(std::FILE* file, std::string& line);
bool ReadInputLine(std::string& line);

// Writes text and a line end to standard output and flushes it.
void WriteLine(const std::string& text);
