// Start-up of the console engine: banner, clock, configuration file, log file, hash tables,
// book check, prompt lines and the first new game.
#pragma once
#include <string>

// Steps up to the first new game. Returns false when the hash tables cannot be allocated.
bool StartUp();

// The configuration stretch: defaults, then every line of the configuration file.
void ReadConfigurationFile();
// One configuration line as read (the two blanks are appended here).
void ApplyConfigurationLine(const std::string& line);
// Creates (or empties) the log file and writes its header.
void CreateLogFile();
