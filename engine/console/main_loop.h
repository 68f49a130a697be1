// The console engine's main body: start-up, the command loop until "quit", and the way out.
#pragma once

// Returns the program's exit status.
int MainProgram();
// Reads the next line into InputLine; the end of the input reads as "quit".
void ReadCommandLine();
