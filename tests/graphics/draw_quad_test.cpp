#include <gtest/gtest.h>

#include <vector>

#include "draw_util.h"
#include "graphics/quad.h"

using QuadTest = ScreenFixture;

TEST_F(QuadTest, RowsAreHalfOpenAndSpansReachOnePixelPastTheRightCrossing) {
    FillQuad(10, 10, 20, 10, 20, 20, 10, 20, 0x1234);
    for (int y = 0; y < 32; y++) EXPECT_EQ(Runs(y), (y >= 10 && y <= 19) ? "10..21" : "") << y;
    EXPECT_EQ(At(10, 10), 0x1234);
    EXPECT_EQ(CountNonZero(), 10 * 12);
}

TEST_F(QuadTest, NothingForFlatOrOffScreenQuads) {
    FillQuad(1, 5, 30, 5, 40, 5, 3, 5, 0xFFFF);       // all corners on one row
    FillQuad(-30, 1, -1, 1, -1, 20, -30, 20, 0xFFFF); // left of the screen
    FillQuad(48, 1, 90, 1, 90, 20, 48, 20, 0xFFFF);   // right of it
    FillQuad(1, -20, 30, -20, 30, 0, 1, 0, 0xFFFF);   // ends at row 0, which it does not cover
    FillQuad(1, 32, 30, 32, 30, 60, 1, 60, 0xFFFF);   // below
    EXPECT_EQ(CountNonZero(), 0);
}

TEST_F(QuadTest, ClampsAtTheBorders) {
    // Crossing the right and bottom borders: every row up to the last column, rows up to the last row.
    FillQuad(40, 25, 100, 25, 100, 100, 40, 100, 1);
    for (int y = 25; y < 32; y++) EXPECT_EQ(Runs(y), "40..47") << y;
    // Crossings all at the last column: left and the clamped end meet, nothing is drawn.
    ClearScreen(0);
    FillQuad(47, 2, 47, 2, 47, 9, 47, 9, 1);
    EXPECT_EQ(CountNonZero(), 0);
    // The same line one column in draws two pixels per row (the crossing and the one after it).
    FillQuad(46, 2, 46, 2, 46, 9, 46, 9, 1);
    for (int y = 2; y < 9; y++) EXPECT_EQ(Runs(y), "46..47") << y;
    // A left crossing off the screen is raised to column 0.
    ClearScreen(0);
    FillQuad(-5, 3, 0, 3, 0, 4, -5, 4, 1);
    EXPECT_EQ(Runs(3), "0..1");
}

TEST_F(QuadTest, CrossingsTruncateTowardZeroInCornerOrder) {
    // Edge 2-3 from (10, 0) to (0, 3): 10 + (y x -10) / 3 gives 7 and 4 (flooring would give 6 and 3).
    FillQuad(0, 0, 10, 0, 0, 3, 0, 3, 1);
    EXPECT_EQ(Runs(0), "0..11");
    EXPECT_EQ(Runs(1), "0..8");
    EXPECT_EQ(Runs(2), "0..5");
    EXPECT_EQ(Runs(3), "");
    // The same edge walked from (0, 3): 0 + ((y - 3) x 10) / -3 gives 6 and 3.
    ClearScreen(0);
    FillQuad(0, 3, 10, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(Runs(0), "0..11");
    EXPECT_EQ(Runs(1), "0..7");
    EXPECT_EQ(Runs(2), "0..4");
}

TEST_F(QuadTest, SelfCrossingQuadFillsFromLeftmostToRightmostCrossing) {
    // A bow tie: crossings y and 10 - y.
    FillQuad(0, 0, 10, 10, 0, 10, 10, 0, 1);
    EXPECT_EQ(Runs(0), "0..11");
    EXPECT_EQ(Runs(3), "3..8");
    EXPECT_EQ(Runs(5), "5..6");
    EXPECT_EQ(Runs(8), "2..9");
    EXPECT_EQ(Runs(10), "");
    // A non-convex arrow head: rows span the outer crossings.
    ClearScreen(0);
    FillQuad(0, 0, 20, 5, 0, 10, 5, 5, 1);
    EXPECT_EQ(Runs(2), "2..9");
    EXPECT_EQ(Runs(5), "5..21");
}

TEST_F(QuadTest, FarCornersNeedSixtyFourBitProducts) {
    // Edge 1-2 runs through (y, y); its product reaches 4 x 10^12.
    FillQuad(-1000000, -1000000, 1000000, 1000000, -1000000, 1000000, -1000000, 1000000, 1);
    for (int y = 0; y < 32; y++) {
        int end = std::min(y + 1, 47);
        EXPECT_EQ(Runs(y), "0.." + std::to_string(end)) << y;
    }
}

TEST_F(QuadTest, PickNeedsTheMouseStrictlyInsideADrawnRow) {
    Screen.MouseY = 15;
    for (int mx = 8; mx <= 23; mx++) {
        Screen.MouseX = mx;
        Screen.PickedSquare = 70;
        FillQuadAndPick(10, 10, 20, 10, 20, 20, 10, 20, 1);
        EXPECT_EQ(Screen.PickedSquare, (mx >= 11 && mx <= 20) ? 254 : 70) << mx;
    }
    Screen.MouseY = 20; // the bottom row is not drawn
    Screen.MouseX = 15;
    Screen.PickedSquare = 70;
    FillQuadAndPick(10, 10, 20, 10, 20, 20, 10, 20, 1);
    EXPECT_EQ(Screen.PickedSquare, 70);
    Screen.MouseY = 10;
    FillQuadAndPick(10, 10, 20, 10, 20, 20, 10, 20, 1);
    EXPECT_EQ(Screen.PickedSquare, 254);
    // Clamped ends count: a span cut at the right border ends at column 47.
    Screen.MouseY = 5;
    Screen.MouseX = 46;
    Screen.PickedSquare = 70;
    FillQuadAndPick(40, 0, 100, 0, 100, 10, 40, 10, 1);
    EXPECT_EQ(Screen.PickedSquare, 254);
    Screen.MouseX = 47;
    Screen.PickedSquare = 70;
    FillQuadAndPick(40, 0, 100, 0, 100, 10, 40, 10, 1);
    EXPECT_EQ(Screen.PickedSquare, 70);
    // FillQuad never picks, and a hit is never reset.
    Screen.MouseX = 15, Screen.MouseY = 15;
    FillQuad(10, 10, 20, 10, 20, 20, 10, 20, 1);
    EXPECT_EQ(Screen.PickedSquare, 70);
    Screen.PickedSquare = 254;
    FillQuadAndPick(30, 0, 31, 0, 31, 1, 30, 1, 1);
    EXPECT_EQ(Screen.PickedSquare, 254);
}

TEST_F(QuadTest, TexturedQuadPlacesTexelsOnTheGrid) {
    uint16_t* t = Textures.TextureTable[7];
    t[2 * 32 + 5] = 0x00AA; // row 2, column 5
    // Columns run toward corner 2, rows toward corner 4.
    DrawTexturedQuad(0, 0, 32, 0, 32, 32, 0, 32, 0, 7);
    EXPECT_EQ(Runs(2), "5..7");
    EXPECT_EQ(At(5, 2), 0x00AA);
    EXPECT_EQ(CountNonZero(), 3);
    // Turned a quarter: corner 1 at the top right, columns down, rows to the left.
    ClearScreen(0);
    DrawTexturedQuad(32, 0, 32, 32, 0, 32, 0, 0, 0, 7);
    EXPECT_EQ(Runs(5), "29..31");
    EXPECT_EQ(CountNonZero(), 3);
    // Grid points truncate: on a 16-pixel quad grid rows 0 and 1 share y 0, so texel row 0 has no height.
    ClearScreen(0);
    t[2 * 32 + 5] = 0;
    t[0] = 0x0011;
    t[1] = 0x0022;
    DrawTexturedQuad(0, 0, 16, 0, 16, 16, 0, 16, 0, 7);
    EXPECT_EQ(CountNonZero(), 0); // both texels are zero-height quads (rows 0..0)
}

// A textured quad draws what its non-zero texels draw as separate FillQuads on the 32 x 32 grid, in
// row order: inside the screen, against the last column and row, and across the borders.
TEST_F(QuadTest, TexturedQuadEqualsItsTexelQuads) {
    uint16_t* t = Textures.TextureTable[9];
    for (int i = 0; i < 1024; i++) t[i] = uint16_t(i % 3 == 0 || i % 7 == 0 ? 0 : 0x0101 * (i % 200 + 1));
    auto lerp = [](int32_t a, int32_t b, int32_t i) { return int32_t(a + (int64_t(b) - a) * i / 32); };
    const int32_t cases[][8] = {
        {1, 1, 45, 2, 40, 30, 3, 27},    // inside
        {0, 0, 46, 0, 46, 31, 0, 31},    // up to the column before the last, and the last row
        {0, 0, 47, 0, 47, 31, 0, 31},    // a corner in the last column
        {47, 3, 20, 31, 2, 12, 30, 0},   // turned, touching the last column
        {-9, -4, 60, 5, 50, 40, -3, 36}, // across every border
        {5, 30, 44, 1, 44, 31, 5, 1},    // self-crossing
        {3, 3, 40, 3, 40, 4, 3, 4},      // one row high
    };
    for (const auto& q : cases) {
        ClearScreen(0);
        DrawTexturedQuad(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], 0, 9);
        std::vector<uint16_t> textured(Screen.FrameSurface.Pixels, Screen.FrameSurface.Pixels + 48 * 32);
        ClearScreen(0);
        for (int r = 0; r < 32; r++)
            for (int c = 0; c < 32; c++) {
                if (t[r * 32 + c] == 0) continue;
                int32_t gx[4], gy[4];
                const int rr[4] = {r, r, r + 1, r + 1}, cc[4] = {c, c + 1, c + 1, c};
                for (int k = 0; k < 4; k++) {
                    const int32_t lx = lerp(q[0], q[6], rr[k]), ly = lerp(q[1], q[7], rr[k]);
                    const int32_t rx = lerp(q[2], q[4], rr[k]), ry = lerp(q[3], q[5], rr[k]);
                    gx[k] = lerp(lx, rx, cc[k]);
                    gy[k] = lerp(ly, ry, cc[k]);
                }
                FillQuad(gx[0], gy[0], gx[1], gy[1], gx[2], gy[2], gx[3], gy[3], t[r * 32 + c]);
            }
        EXPECT_EQ(std::vector<uint16_t>(Screen.FrameSurface.Pixels, Screen.FrameSurface.Pixels + 48 * 32),
                  textured)
            << q[0] << "," << q[1] << " " << q[2] << "," << q[3] << " " << q[4] << "," << q[5] << " " << q[6]
            << "," << q[7];
    }
}

TEST_F(QuadTest, TexturedQuadBackgroundAndTransparency) {
    // All texels zero, no background: nothing.
    DrawTexturedQuad(2, 2, 40, 3, 38, 30, 1, 28, 0, 4);
    EXPECT_EQ(CountNonZero(), 0);
    // All texels zero with a background: exactly what FillQuad draws.
    DrawTexturedQuad(2, 2, 40, 3, 38, 30, 1, 28, 0x10000 | 0x0F0F, 4);
    std::vector<uint16_t> textured(Screen.FrameSurface.Pixels, Screen.FrameSurface.Pixels + 48 * 32);
    ClearScreen(0);
    FillQuad(2, 2, 40, 3, 38, 30, 1, 28, 0x0F0F);
    EXPECT_EQ(std::vector<uint16_t>(Screen.FrameSurface.Pixels, Screen.FrameSurface.Pixels + 48 * 32),
              textured);
    // A background whose low 16 bits are zero is no background.
    ClearScreen(0);
    DrawTexturedQuad(2, 2, 40, 3, 38, 30, 1, 28, 0x10000, 4);
    EXPECT_EQ(CountNonZero(), 0);
    // Off-screen quads return before the background.
    DrawTexturedQuad(2, -9, 40, -9, 38, -1, 1, -1, 0x0F0F, 4);
    EXPECT_EQ(CountNonZero(), 0);
}

TEST_F(QuadTest, LabelQuadDrawsOnlyTheFirstNineRows) {
    uint16_t* t = Textures.TextureTable[15];
    for (int i = 9 * 32; i < 1024; i++) t[i] = 0xFFFF; // rows 9..31, never read
    DrawLabelQuad(0, 0, 32, 0, 32, 32, 0, 32, 0, 15);
    EXPECT_EQ(CountNonZero(), 0);
    t[8 * 32 + 0] = 0x0101; // row 8 is drawn, on grid row 8 of 32
    DrawLabelQuad(0, 0, 32, 0, 32, 32, 0, 32, 0, 15);
    EXPECT_EQ(Runs(8), "0..2");
    EXPECT_EQ(CountNonZero(), 3);
    // The background still covers the whole quad.
    ClearScreen(0);
    DrawLabelQuad(0, 0, 32, 0, 32, 32, 0, 32, 0x0202, 15);
    EXPECT_EQ(Runs(31), "0..33");
}

TEST_F(QuadTest, UiQuadScalesInTheHighResolutionMode) {
    OpenFrame(1024, 768);
    FillUiQuad(0, 0, 800, 0, 800, 600, 0, 600, 0x0505);
    EXPECT_EQ(CountNonZero(), 1024 * 768);
    ClearScreen(0);
    FillUiQuad(10, 10, 20, 10, 20, 20, 10, 20, 1); // 12.8 and 25.6 truncate to 12 and 25
    EXPECT_EQ(Runs(11), "");
    EXPECT_EQ(Runs(12), "12..26");
    EXPECT_EQ(Runs(24), "12..26");
    EXPECT_EQ(Runs(25), "");
    OpenFrame(800, 600);
    FillUiQuad(10, 10, 20, 10, 20, 20, 10, 20, 1);
    EXPECT_EQ(Runs(10), "10..21");
    EXPECT_EQ(Runs(20), "");
}
