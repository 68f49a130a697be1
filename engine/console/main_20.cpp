// Tarvenox 2.0: the earlier console engine, the same code base with the 2.0 profile.
#include "engine/builds.h"
#include "engine/console/console_io.h"
#include "engine/console/main_loop.h"

int main() {
    SelectBuild(Build20);
    PrepareConsole();
    return MainProgram();
}
