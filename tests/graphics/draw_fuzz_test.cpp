/*
 * Each random quad goes to FillQuad, FillQuadAndPick, DrawTexturedQuad or a line-shaped FillQuad,
 * picked by n % 4. Coordinates mix values near the screen with ones far outside it, to drive the
 * clamping and the 64-bit edge products. After all the quads, one pass over the whole block checks
 * two things: the border still holds the sentinel, and the screen shows a real share of drawn
 * pixels. Screen is global and its Pixels points into the local block, so it is reset to a default
 * ScreenState at the end.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/quad.h"
#include "graphics/surface.h"
#include "graphics/textures.h"

// Random quads, far and near, never write outside the screen: the screen is a window inside a larger
// surface whose border must keep its sentinel.
TEST(QuadFuzzTest, RandomQuadsStayOnTheScreen) {
    constexpr int W = 61, H = 37, G = 8, Stride = W + 2 * G, Rows = H + 2 * G;
    constexpr uint16_t Sentinel = 0xDEAD;
    std::vector<uint16_t> block(size_t(Stride) * Rows, Sentinel);
    Screen = ScreenState();
    Screen.ScreenWidth = W;
    Screen.ScreenHeight = H;
    SetSurfaceMetrics(Screen.FrameSurface, Stride, Rows);
    // The screen's (0, 0) becomes the block's (G, G). With pitch Stride, each screen row skips the
    // border columns on both sides.
    Screen.FrameSurface.Pixels = block.data() + G * Stride + G;
    AllocTextures();
    // Texels whose index is a multiple of 5 are zero (37 and 5 share no factor), so textured quads
    // also meet the zero texels they skip.
    for (int i = 0; i < TextureTexels; i++) Textures.TextureTable[6][i] = uint16_t(i * 37 % 5 ? 0x0F0F : 0);

    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int32_t> far(-1000000, 1000000), near(-40, 100), pick(0, 9);
    auto coord = [&](bool nearOnly) { return nearOnly ? near(rng) : far(rng); };
    for (int n = 0; n < 60000; n++) {
        // About 60% of quads (pick < 6 of 0..9) are near ones. Even in those, each coordinate is
        // far with a one-in-ten chance.
        bool nearOnly = pick(rng) < 6;
        int32_t c[8];
        for (auto& v : c) v = coord(nearOnly && pick(rng) < 9);
        // A random mouse lets FillQuadAndPick's hit test run, sometimes inside drawn rows and
        // sometimes outside them.
        Screen.MouseX = near(rng);
        Screen.MouseY = near(rng);
        switch (n % 4) {
        case 0: FillQuad(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0x1111); break;
        case 1: FillQuadAndPick(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0x2222); break;
        case 2:
            // Only when n % 200 == 2, which is 300 quads in all, because one textured quad fills
            // up to 1024 texel quads.
            if (n % 200 == 2) DrawTexturedQuad(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0x3333, 6);
            break;
        // Repeated corners give a quad with no area, a line from corner 1 to corner 3.
        default: FillQuad(c[0], c[1], c[0], c[1], c[4], c[5], c[4], c[5], 0x4444); break; // lines
        }
    }
    size_t touched = 0;
    for (int y = 0; y < Rows; y++)
        for (int x = 0; x < Stride; x++) {
            bool inside = x >= G && x < G + W && y >= G && y < G + H;
            uint16_t v = block[size_t(y) * Stride + x];
            if (!inside) {
                ASSERT_EQ(v, Sentinel) << x - G << "," << y - G;
            } else {
                touched += v != Sentinel;
            }
        }
    // More than half the screen must have been written, so drawing nothing cannot pass.
    EXPECT_GT(touched, size_t(W * H / 2));
    FreeTextures();
    Screen = ScreenState();
}
