// Tarvenox3D: the full-screen 3D chess game.
#include <cstdio>

#include "game3d/engine_unit/init.h"
#include "game3d/main_program.h"
#include "graphics/display.h"
#include "graphics/window.h"

// The engine is set up first. If its hash tables cannot be allocated, the program ends with exit
// code 1 before the display and window units are touched.
int main() {
    if (!InitEngine()) {
        std::fprintf(stderr, "tarvenox3d: not enough memory for the hash tables\n");
        return 1;
    }
    InitDisplayUnit();
    InitWindowUnit();
    MainProgram3D();
    return 0;
}
