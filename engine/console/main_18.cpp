// Tarvenox 1.8: the earlier console engine, the same code base with the 1.8 profile.
#include "engine/builds.h"
#include "engine/console/console_io.h"
#include "engine/console/main_loop.h"

int main() {
    SelectBuild(Build18);
    PrepareConsole();
    return MainProgram();
}
