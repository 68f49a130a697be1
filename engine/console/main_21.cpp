// Tarvenox 2.1: the earlier console engine, the same code base with the 2.1 profile.
#include "engine/builds.h"
#include "engine/console/console_io.h"
#include "engine/console/main_loop.h"

int main() {
    SelectBuild(Build21);
    PrepareConsole();
    return MainProgram();
}
