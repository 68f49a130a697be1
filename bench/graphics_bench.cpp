// Frames per second of clearing and filling a 1024 x 768 frame with quads and textured quads, and of
// presenting frames headless.   graphics-bench [seconds per figure]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "graphics/display.h"
#include "graphics/quad.h"
#include "graphics/screen.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "graphics/window.h"

namespace {

// Four corners as x, y pairs in c, laid out around a centre as top left, top right, bottom right,
// bottom left before each is jittered, plus a 16-bit colour.
struct QuadSpec {
    int32_t c[8];
    int32_t colour;
};

// A fixed seed gives the same quads on every run. Centres reach 40 pixels past each edge of the
// 1024 x 768 frame, so some quads lie partly or wholly off it.
std::vector<QuadSpec> MakeQuads(int count, int32_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    // Each corner coordinate moves by up to size / 4: for size 40, d is -10..10, so with centre
    // (500, 300) the top-left corner falls between (470, 270) and (490, 290).
    std::uniform_int_distribution<int32_t> x(-40, 1064), y(-40, 808), d(-size / 4, size / 4),
        colour(1, 65535);
    std::vector<QuadSpec> quads(static_cast<size_t>(count));
    for (QuadSpec& q : quads) {
        int32_t cx = x(rng), cy = y(rng);
        q.c[0] = cx - size / 2 + d(rng), q.c[1] = cy - size / 2 + d(rng);
        q.c[2] = cx + size / 2 + d(rng), q.c[3] = cy - size / 2 + d(rng);
        q.c[4] = cx + size / 2 + d(rng), q.c[5] = cy + size / 2 + d(rng);
        q.c[6] = cx - size / 2 + d(rng), q.c[7] = cy + size / 2 + d(rng);
        q.colour = colour(rng);
    }
    return quads;
}

// One untimed call comes first; then frames repeat until the wall time reaches `seconds`. The
// clock is read after each frame, so at least one frame is timed, and the result is frames divided
// by the measured time.
template <typename Frame> double FramesPerSecond(double seconds, Frame frame) {
    using Clock = std::chrono::steady_clock;
    frame(); // warm up
    const auto start = Clock::now();
    long frames = 0;
    double elapsed = 0;
    do {
        frame();
        frames++;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return frames / elapsed;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    plat::SetHeadless(true);
    InitDisplayUnit();
    InitWindowUnit();
    SetScreenValues(1);
    OpenScreen();
    AllocTextures();
    // Texel i gets 0 when (i * 2654435761 >> 7) % 4 is 0, else 0x7BEF ^ i; the multiply is in
    // unsigned 32-bit arithmetic, so it wraps.
    for (int i = 0; i < TextureTexels; i++)
        Textures.TextureTable[1][i] =
            uint16_t((i * 2654435761u >> 7) % 4 ? 0x7BEF ^ i : 0); // a quarter transparent

    // Different seeds keep the plain and the textured sets from sharing positions.
    const auto quads = MakeQuads(3000, 40, 1);
    const auto textured = MakeQuads(300, 64, 2);
    auto fill = [&] {
        for (const QuadSpec& q : quads)
            FillQuad(q.c[0], q.c[1], q.c[2], q.c[3], q.c[4], q.c[5], q.c[6], q.c[7], q.colour);
    };
    auto texture = [&] {
        for (const QuadSpec& q : textured)
            DrawTexturedQuad(q.c[0], q.c[1], q.c[2], q.c[3], q.c[4], q.c[5], q.c[6], q.c[7], 0, 1);
    };

    std::printf("1024 x 768 frame, frames per second:\n");
    // Clearing alone is the baseline; the later rows add filling, texturing and presenting, so
    // differences in time per frame show the cost of each part.
    std::printf("  clear                                  %8.1f\n",
                FramesPerSecond(seconds, [] { ClearScreen(0x1234); }));
    std::printf("  clear + 3000 quads (40 px)             %8.1f\n", FramesPerSecond(seconds, [&] {
                    ClearScreen(0);
                    fill();
                }));
    std::printf("  clear + 300 textured quads (64 px)     %8.1f\n", FramesPerSecond(seconds, [&] {
                    ClearScreen(0);
                    texture();
                }));
    std::printf("  clear + both                           %8.1f\n", FramesPerSecond(seconds, [&] {
                    ClearScreen(0);
                    fill();
                    texture();
                }));
    // Presenting is timed with no drawing, then together with the full frame.
    std::printf("  present headless                       %8.1f\n",
                FramesPerSecond(seconds, [] { PresentFrame(); }));
    std::printf("  clear + both + present headless        %8.1f\n", FramesPerSecond(seconds, [&] {
                    ClearScreen(0);
                    fill();
                    texture();
                    PresentFrame();
                }));
    FreeTextures();
    CloseScreen();
    return 0;
}
