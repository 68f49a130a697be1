// File operations of the 1.8 build run with input/output checking: a failed open, read or write
// ends the program with an error report. The other builds go on without the file.
#pragma once
#include <string>

// Ends the program when `ok` is false and the active build checks its file operations.
void CheckFileOperation(bool ok, const std::string& fileName);
