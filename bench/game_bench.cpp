// Frames per second of the game program's frame loop, headless at 1024 x 768 ("vid 1"): game frames
// of the start position on the user's turn (3D view, wood board, thinking panel and move list on)
// and main-menu frames; and the heap allocations per game frame (the frame loop allocates nothing),
// on the user's turn and while the computer thinks (the start position with Black to move, so that
// no book move ends the search).
//
//   game-bench [seconds per figure] [--trace]
//
// --trace prints the call stack of the first allocations made inside measured game frames.
// Runs in a temporary directory of its own with "TConfig.txt" ("ht 4", "vid 1") and copies of
// Tarvenox.bk and T3D.dat.
#include <execinfo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>

#include "game3d/engine_unit/engine_unit.h"
#include "game3d/frame_loop.h"
#include "game3d/game_state.h"
#include "game3d/main_program.h"
#include "graphics/display.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "platform/platform.h"

#ifndef TARVENOX_DATA_DIR
#define TARVENOX_DATA_DIR "data"
#endif

// ---- Counting replacement of the global allocation functions ----
namespace {
bool CountingOn = false;
long AllocationCount = 0;
int TracesLeft = 0;

void* CountedAllocation(std::size_t size) {
    if (CountingOn) {
        ++AllocationCount;
        if (TracesLeft > 0) {
            --TracesLeft;
            CountingOn = false; // backtrace may allocate
            void* frames[24];
            const int n = backtrace(frames, 24);
            std::fprintf(stderr, "allocation of %zu bytes in a game frame:\n", size);
            backtrace_symbols_fd(frames, n, 2);
            CountingOn = true;
        }
    }
    if (size == 0) size = 1;
    void* p = std::malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(std::size_t size) {
    return CountedAllocation(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocation(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAllocation(size);
    } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAllocation(size);
    } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

double ProcessSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

struct FrameFigures {
    long Frames = 0;
    double WallSeconds = 0, ProcessorSeconds = 0;
};

// Passes of the frame loop for about `seconds` of wall time, in the mode the state is in; with
// whileThinking, only while the computer is to move.
FrameFigures RunPasses(double seconds, bool whileThinking = false) {
    using Clock = std::chrono::steady_clock;
    FrameFigures f;
    const double cpu0 = ProcessSeconds();
    const auto start = Clock::now();
    do {
        const int n = whileThinking ? 1 : 50;
        for (int i = 0; i < n; ++i) RunFramePass();
        f.Frames += n;
        f.WallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (f.WallSeconds < seconds && (!whileThinking || GetTurnState() == 0));
    f.ProcessorSeconds = ProcessSeconds() - cpu0;
    return f;
}

void PrintFigures(const char* what, const FrameFigures& f) {
    std::printf("%s: %.0f frames per second (%.3f ms per frame; %.0f per processor second; %ld frames)\n",
                what, f.Frames / f.WallSeconds, 1000 * f.WallSeconds / f.Frames,
                f.Frames / f.ProcessorSeconds, f.Frames);
}

// A directory of its own with the files the program reads.
std::filesystem::path PrepareWorkDirectory() {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/game-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("game-bench: mkdtemp");
        std::exit(1);
    }
    const fs::path dir = pattern;
    for (const char* name : {"Tarvenox.bk", "T3D.dat"})
        fs::copy_file(fs::path(TARVENOX_DATA_DIR) / name, dir / name);
    std::ofstream(dir / "TConfig.txt") << "ht 4\nvid 1\n";
    fs::current_path(dir);
    return dir;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 3.0;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trace") == 0)
            trace = true;
        else
            seconds = std::atof(argv[i]);
    }
    const std::filesystem::path dir = PrepareWorkDirectory();

    plat::SetHeadless(true);
    if (!InitEngine()) {
        std::fprintf(stderr, "game-bench: not enough memory for the hash tables\n");
        return 1;
    }
    InitDisplayUnit();
    InitWindowUnit();
    StartUpProgram();
    // The mouse over the board (the hover square is coloured) and off every menu button.
    plat::FeedMouseMove(512, 560);

    // The main menu, drawn over the first frame.
    RunPasses(0.2);
    const FrameFigures menu = RunPasses(seconds);

    // The game: start position, the user to move, 3D view, wood board, both panels.
    Game.ScreenMode = GameMode;
    Game.ShowThinking = 1;
    Game.ShowMoveList = 1;
    Game.BoardColour = 1;
    Scene.Perspective3D = 1;
    RunPasses(0.2);
    if (GetTurnState() != 1) std::fprintf(stderr, "game-bench: not the user's turn\n");
    AllocationCount = 0;
    TracesLeft = trace ? 5 : 0;
    CountingOn = true;
    const FrameFigures game = RunPasses(seconds);
    CountingOn = false;
    const long allocations = AllocationCount;
    const int picked = Screen.PickedSquare;

    // The computer to move out of its book: the think slices and the thinking panel's texts.
    for (uint8_t s = 0; s < 64; ++s) SetSquare(s, GetSquare(s));
    SetUpPosition(0, 1, 15, 10);
    AllocationCount = 0;
    CountingOn = true;
    const FrameFigures thinking = RunPasses(seconds, true);
    CountingOn = false;
    const long thinkingAllocations = AllocationCount;

    std::printf("Frame loop, headless, %d x %d:\n", Screen.ScreenWidth, Screen.ScreenHeight);
    PrintFigures("  game frames (start position, 3D, wood board, thinking panel and move list)", game);
    PrintFigures("  menu frames (main page)", menu);
    std::printf("  heap allocations per game frame: %.3f (%ld in %ld frames); square under the mouse %d\n",
                double(allocations) / game.Frames, allocations, game.Frames, picked);
    std::printf("  heap allocations per game frame while the computer thinks: %.3f (%ld in %ld frames, "
                "%.0f frames per second)\n",
                double(thinkingAllocations) / thinking.Frames, thinkingAllocations, thinking.Frames,
                thinking.Frames / thinking.WallSeconds);

    ShutDownProgram();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
