// Tarvenox 2.4: the console chess engine for xboard/WinBoard interfaces.
#include "engine/builds.h"
#include "engine/console/console_io.h"
#include "engine/console/main_loop.h"

int main() {
    SelectBuild(Build24);
    PrepareConsole();
    return MainProgram();
}
