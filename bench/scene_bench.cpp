// Frames per second of RenderScene: the start position with the room around it, 1024 x 768,
// from the white side's camera, headless.   scene-bench [seconds] [T3D.dat]
// The figure counts the processor time of the thread, so that a busy machine does not lower it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "game3d/datafile.h"
#include "graphics/clockface.h"
#include "graphics/pieces.h"
#include "graphics/render.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/surroundings.h"
#include "graphics/textures.h"

namespace {
// Processor time of the calling thread in seconds, from CLOCK_THREAD_CPUTIME_ID, so time spent in
// other threads or processes is not counted.
double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}
} // namespace

#ifndef TARVENOX_DATA_FILE
#define TARVENOX_DATA_FILE "T3D.dat"
#endif

uint8_t GetTurnState() {
    return 1;
} // the user to move, as after the start

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    SetScreenValues(1);
    // The vector owns the pixels and the frame surface only points into them, so the pointer is
    // cleared before the vector is destroyed.
    std::vector<uint16_t> frame(size_t(Screen.ScreenWidth) * Screen.ScreenHeight);
    SetSurfaceMetrics(Screen.FrameSurface, Screen.ScreenWidth, Screen.ScreenHeight);
    Screen.FrameSurface.Pixels = frame.data();
    PrepareSceneStore();
    // An optional second argument replaces the default data file path.
    LoadDataFileOrStop(argc > 2 ? argv[2] : TARVENOX_DATA_FILE);

    // Squares 0..7 take these codes, 8..15 code 1, 48..55 code 11 and 56..63 the same back-rank
    // codes plus 10.
    const uint8_t back[8] = {4, 2, 3, 5, 6, 3, 2, 4};
    for (int f = 0; f < 8; f++) {
        Pieces.DisplayBoard[f] = back[f];
        Pieces.DisplayBoard[8 + f] = 1;
        Pieces.DisplayBoard[48 + f] = 11;
        Pieces.DisplayBoard[56 + f] = uint8_t(back[f] + 10);
    }
    BuildPieceFaces();
    Surroundings.Surrounding = 1;
    BuildSurroundings();
    DrawClockFaces(0, 0, 0);
    Scene.Faces.FaceAttr[Scene.MarkerFaces] = AttrRaisedFlat;
    Scene.Faces.FaceAttr[Scene.MarkerFaces + 1] = AttrRaisedFlat;
    Scene.View = WhiteSideCamera;
    // The mouse stays put and PickedSquare is reset to 70 before every render, so each frame
    // starts its pick from the same state; the value left by the last frame is printed.
    Screen.MouseX = 512;
    Screen.MouseY = 500;

    using Clock = std::chrono::steady_clock;
    double render = 0;
    long frames = 0;
    const auto start = Clock::now();
    // The loop ends on wall time, but only RenderScene is timed in thread seconds; ClearScreen
    // counts only in the per-wall-second figure.
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        ClearScreen(0);
        Screen.PickedSquare = 70;
        const double t0 = ThreadSeconds();
        RenderScene();
        render += ThreadSeconds() - t0;
        frames++;
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    // For example, 600 frames with 2.0 s of render time print 300 frames per processor second and
    // 3.333 ms per frame.
    std::printf("RenderScene, start position and room, 1024 x 768: %.1f frames per processor second "
                "(%.3f ms per frame; %ld frames, %.1f per wall second with ClearScreen), picked square %d\n",
                frames / render, 1000 * render / frames, frames, frames / total, Screen.PickedSquare);
    Screen.FrameSurface.Pixels = nullptr;
    FreeTextures();
    FreeSceneStore();
    return 0;
}
