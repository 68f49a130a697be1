/*
 * These tests check the low-level drawing pieces: surface metrics and tracked allocation, spans,
 * clears, clipped pixels, RGB565 packing and the palette, the fixed-point trig tables, and the
 * texture store. The screen tests use ScreenFixture's At, Runs and CountNonZero on the global
 * frame surface. The plain TESTs build their own globals.
 */
#include <gtest/gtest.h>

#include "draw_util.h"
#include "graphics/display.h"
#include "graphics/palette.h"
#include "graphics/surface.h"
#include "graphics/trig.h"

using PrimitivesTest = ScreenFixture;

TEST_F(PrimitivesTest, SurfaceMetricsFollowTheSize) {
    Surface s;
    // 801 x 599 checks the truncation: HalfWidth 400, HalfHeight 299, OddWidth 1 for the odd
    // width, and a pitch of 2 bytes a pixel.
    SetSurfaceMetrics(s, 801, 599);
    EXPECT_EQ(s.SizeBytes, 801 * 599 * 2);
    EXPECT_EQ(s.Width, 801);
    EXPECT_EQ(s.MaxX, 800);
    EXPECT_EQ(s.HalfWidth, 400u);
    EXPECT_EQ(s.OddWidth, 1);
    EXPECT_EQ(s.PitchBytes, 1602);
    EXPECT_EQ(s.Height, 599);
    EXPECT_EQ(s.HalfHeight, 299u);
    EXPECT_EQ(s.MaxY, 598);
    EXPECT_EQ(s.Pixels, nullptr);
    EXPECT_EQ(s.Allocated, 0);
}

TEST_F(PrimitivesTest, CreateAndFreeCountTrackedBytes) {
    const int32_t before = Display.TrackedBytes;
    Surface s;
    // 7 x 3 pixels at 2 bytes each adds 42 tracked bytes, and all 21 pixels start at zero.
    CreateSurface(s, 7, 3, 1);
    EXPECT_EQ(Display.TrackedBytes - before, 42);
    for (int i = 0; i < 21; i++) EXPECT_EQ(s.Pixels[i], 0);
    FreeSurface(s);
    EXPECT_EQ(Display.TrackedBytes, before);
    EXPECT_EQ(s.Pixels, nullptr);
    EXPECT_EQ(s.Allocated, 0);
    // Freeing twice, or freeing a Surface never created, leaves TrackedBytes unchanged.
    FreeSurface(s); // a second call does nothing
    Surface never;
    FreeSurface(never);
    EXPECT_EQ(Display.TrackedBytes, before);
}

TEST_F(PrimitivesTest, SpansIncludeBothEndsButEqualEndsDrawNothing) {
    struct Case {
        int x1, x2;
        const char* runs;
    } cases[] = {{10, 10, ""}, {10, 11, "10..11"}, {11, 10, "10..11"}, {0, 4, "0..4"}, {3, 47, "3..47"}};
    for (const Case& c : cases) {
        ClearSurface(Screen.FrameSurface, 0);
        FillSpan16(Screen.FrameSurface, c.x1, c.x2, 5, 0xABCD);
        EXPECT_EQ(Runs(5), c.runs) << c.x1 << " " << c.x2;
        EXPECT_EQ(Runs(4), "");
        EXPECT_EQ(Runs(6), "");
        if (*c.runs) { EXPECT_EQ(At(std::min(c.x1, c.x2), 5), 0xABCD); }
    }
}

TEST_F(PrimitivesTest, ClearGivesEveryPixelTheFullColour) {
    OpenFrame(800, 600);
    ClearScreen(0x8421);
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) ASSERT_EQ(At(x, y), 0x8421) << x << "," << y;
    // A pixel count that is not a multiple of four.
    Surface odd;
    CreateSurface(odd, 5, 3, 0);
    ClearSurface(odd, 0xF00F);
    for (int i = 0; i < 15; i++) EXPECT_EQ(odd.Pixels[i], 0xF00F);
    FreeSurface(odd);
}

TEST_F(PrimitivesTest, PutPixelClippedStaysOnTheScreen) {
    const int w = Screen.ScreenWidth, h = Screen.ScreenHeight;
    // One pixel past each edge, and a point far outside, must all be dropped.
    for (auto [x, y] : {std::pair{-1, 0}, {w, 0}, {0, -1}, {0, h}, {-100000, 100000}})
        PutPixelClipped(x, y, 7);
    EXPECT_EQ(CountNonZero(), 0);
    PutPixelClipped(w - 1, h - 1, 7);
    PutPixelClipped(0, 0, 9);
    EXPECT_EQ(At(w - 1, h - 1), 7);
    EXPECT_EQ(At(0, 0), 9);
    EXPECT_EQ(CountNonZero(), 2);
}

TEST(ColourTest, PackAndPalette) {
    // Red sits in bits 11..15, green in 5..10 and blue in 0..4, so (1, 0, 0) packs to 1 << 11 =
    // 2048.
    EXPECT_EQ(PackRgb565(31, 63, 31), 65535);
    EXPECT_EQ(PackRgb565(1, 0, 0), 2048);
    BuildPalette();
    struct Entry {
        int i, r, g, b;
    } entries[] = {{0, 0, 1, 0},     {2, 2, 5, 2},      {15, 16, 31, 16}, {20, 20, 41, 20},  {28, 28, 57, 28},
                   {30, 5, 2, 1},    {55, 30, 10, 5},   {74, 12, 48, 12}, {78, 14, 56, 14},  {80, 15, 60, 15},
                   {96, 10, 21, 21}, {104, 14, 29, 29}, {105, 0, 0, 0},   {120, 30, 15, 30}, {135, 8, 60, 30},
                   {187, 14, 14, 4}, {188, 16, 16, 4},  {189, 18, 18, 4}, {190, 20, 20, 5},  {194, 28, 28, 7},
                   {211, 0, 1, 0},   {255, 0, 1, 0}};
    for (const Entry& e : entries) {
        EXPECT_EQ(Palette.PaletteRed[e.i], e.r) << e.i;
        EXPECT_EQ(Palette.PaletteGreen[e.i], e.g) << e.i;
        EXPECT_EQ(Palette.PaletteBlue[e.i], e.b) << e.i;
        // Index 0 is left out here because GetPaletteColour maps it to 0 on its own.
        if (e.i > 0) { EXPECT_EQ(GetPaletteColour(uint8_t(e.i)), (e.r << 11) | (e.g << 5) | e.b) << e.i; }
    }
    EXPECT_EQ(GetPaletteColour(0), 0); // whatever entry 0 holds
    for (int i = 0; i < 256; i++) {
        EXPECT_LE(Palette.PaletteRed[i], 31);
        EXPECT_LE(Palette.PaletteGreen[i], 63);
        EXPECT_LE(Palette.PaletteBlue[i], 31);
    }
}

TEST(TrigTest, TablesAndDegrees) {
    FillTrigTables();
    // The tables hold 64 entries a degree, scaled by 32767. Index 23040 - 3840 = 19200 is 300
    // degrees: cos 0.5 x 32767 = 16383.5, stored as 16383.
    EXPECT_EQ(Trig.CosTable[23040], 32767);
    EXPECT_EQ(Trig.SinTable[23040], 0);
    EXPECT_EQ(Trig.CosTable[0], 32767); // 360 degrees
    EXPECT_EQ(Trig.SinTable[0], 0);
    EXPECT_EQ(Trig.CosTable[23040 - 64 * 60], 16383);   // 16383.5 truncated
    EXPECT_EQ(Trig.SinTable[23040 - 64 * 210], -16383); // toward zero, not down
    EXPECT_EQ(Trig.SinTable[64 * 90], -32767);          // index 64 x angle reads -sin
    EXPECT_DOUBLE_EQ(CosDeg(0), 1.0);
    EXPECT_DOUBLE_EQ(SinDeg(90), 1.0);
    EXPECT_DOUBLE_EQ(CosDeg(180), -1.0);
    EXPECT_DOUBLE_EQ(SinDeg(270), -1.0);
    EXPECT_DOUBLE_EQ(CosDeg(360), 1.0);
    // SinDeg(30) may miss 0.5 by at most one table step, 1/32767.
    EXPECT_NEAR(SinDeg(30), 0.5, 1.0 / 32767);
}

TEST(TextureStoreTest, AllocatedCleared) {
    AllocTextures();
    // Every texture and font sheet comes zeroed over all TextureWords words.
    for (auto* t : Textures.TextureTable)
        for (int i = 0; i < TextureWords; i++) ASSERT_EQ(t[i], 0);
    for (auto* f : Textures.FontSheet)
        for (int i = 0; i < TextureWords; i++) ASSERT_EQ(f[i], 0);
    FreeTextures();
    // FreeTextures sets the pointers back to null.
    EXPECT_EQ(Textures.TextureTable[0], nullptr);
    EXPECT_EQ(Textures.FontSheet[1], nullptr);
}
