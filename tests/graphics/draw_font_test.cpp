#include <gtest/gtest.h>

#include "draw_util.h"
#include "graphics/font.h"
#include "graphics/palette.h"

namespace {

struct FontTest : ScreenFixture {
    void SetUp() override {
        ScreenFixture::SetUp();
        OpenFrame(800, 600);
        SetScreenCentre();
        BuildPalette();
    }
    void SetScreenCentre() {
        Screen.ScreenCentreX = Screen.HighResMode ? 511 : 399;
        Screen.ScreenCentreY = Screen.HighResMode ? 383 : 299;
    }
    // Sets one pixel (c, r) of glyph cell m of a sheet.
    static void SetGlyphPixel(int sheet, int m, int c, int r) {
        Textures.FontSheet[sheet][(GlyphCellRow(m) + r) * 32 + GlyphCellColumn(m) + c] = 1;
    }
    static void FillGlyph(int sheet, int m) {
        for (int r = 0; r < 6; r++)
            for (int c = 0; c < 4; c++) SetGlyphPixel(sheet, m, c, r);
    }
    // Top-left filled pixel at or right of column x0 on row y, -1 for none.
    static int FirstFilled(int y, int x0 = 0) {
        for (int x = x0; x < Screen.FrameSurface.Width; x++)
            if (At(x, y) != 0) return x;
        return -1;
    }
};

} // namespace

TEST_F(FontTest, GlyphCodes) {
    EXPECT_EQ(GlyphCode('a'), 1);
    EXPECT_EQ(GlyphCode('A'), 1);
    EXPECT_EQ(GlyphCode('t'), 20);
    EXPECT_EQ(GlyphCode('u'), 21);
    EXPECT_EQ(GlyphCode('z'), 26);
    EXPECT_EQ(GlyphCode('1'), 27);
    EXPECT_EQ(GlyphCode('9'), 35);
    EXPECT_EQ(GlyphCode('0'), 36);
    EXPECT_EQ(GlyphCode('-'), 37);
    EXPECT_EQ(GlyphCode(' '), 38);
    EXPECT_EQ(GlyphCode('.'), 39);
    EXPECT_EQ(GlyphCode('+'), 40);
    EXPECT_EQ(GlyphCode('='), 41);
    EXPECT_EQ(GlyphCode('B'), 42);
    EXPECT_EQ(GlyphCode('Q'), 46);
    EXPECT_EQ(GlyphCode(':'), 0);
    EXPECT_EQ(GlyphCode(','), 0);
    EXPECT_EQ(GlyphCode('\0'), 0);
}

TEST_F(FontTest, CellsRunDownTheColumnsOfTheSheets) {
    // Each glyph gets one pixel at (c, r) = (m % 4, m % 6) so that wrong cells show.
    for (int m = 0; m < 20; m++) {
        SetGlyphPixel(0, m, m % 4, m % 6);
        SetGlyphPixel(1, m, m % 4, m % 6);
    }
    const std::string text = "abcdefghijklmnopqrstuvwxyz1234567890";
    DrawText(0, 0, text, 0x1111, 1);
    for (size_t k = 0; k < text.size(); k++) {
        uint8_t code = GlyphCode(text[k]);
        int m = code <= 20 ? code - 1 : code - 21;
        int x = 4 * int(k) + m % 4, y = m % 6;
        EXPECT_EQ(At(x, y), 0x1111) << text[k];
    }
    EXPECT_EQ(CountNonZero(), int(text.size()));
    // Cell 15 of sheet 1 is "0", cell 6 is "1": their origins are (19, 22) and (7, 15).
    EXPECT_EQ(GlyphCellColumn(15), 19);
    EXPECT_EQ(GlyphCellRow(15), 22);
    EXPECT_EQ(GlyphCellColumn(6), 7);
    EXPECT_EQ(GlyphCellRow(6), 15);
}

TEST_F(FontTest, CaseAndPieceLetterColour) {
    FillGlyph(0, 1); // b
    FillGlyph(0, 0); // a
    Screen.PieceLetterColour = 28;
    DrawText(0, 0, "Ab", 0x2222, 1);
    std::vector<uint16_t> upper(Screen.FrameSurface.Pixels, Screen.FrameSurface.Pixels + 800 * 8);
    ClearScreen(0);
    DrawText(0, 0, "ab", 0x2222, 1);
    EXPECT_EQ(std::vector<uint16_t>(Screen.FrameSurface.Pixels, Screen.FrameSurface.Pixels + 800 * 8), upper);
    ClearScreen(0);
    DrawText(0, 0, "bB", 0x2222, 1);
    EXPECT_EQ(At(0, 0), 0x2222);
    EXPECT_EQ(At(4, 0), GetPaletteColour(28));
    EXPECT_EQ(At(7, 5), GetPaletteColour(28));
}

TEST_F(FontTest, StrokesBlanksAndUnknownCharacters) {
    FillGlyph(0, 0);
    DrawText(0, 0, "-.+=", 0x3333, 1);
    EXPECT_EQ(Runs(2), "10..10 13..15");
    EXPECT_EQ(Runs(3), "1..3 9..11");
    EXPECT_EQ(Runs(4), "10..10 13..15");
    EXPECT_EQ(Runs(5), "6..6");
    EXPECT_EQ(CountNonZero(), 3 + 1 + 5 + 6);
    // ":" and "," leave their cells empty and the following characters keep their places.
    ClearScreen(0);
    DrawText(0, 0, ":, a", 0x3333, 1);
    EXPECT_EQ(Runs(0), "12..15");
    ClearScreen(0);
    DrawText(0, 0, "", 0x3333, 1);
    EXPECT_EQ(CountNonZero(), 0);
}

TEST_F(FontTest, HighResolutionPlacesAndSpacesCharacters) {
    OpenFrame(1024, 768);
    SetScreenCentre();
    SetGlyphPixel(0, 0, 0, 0); // top-left pixel of "a"
    DrawText(100, 50, "aaaaaa", 0x4444, 1);
    // 100 x 1.28 + 1 = 129, 50 x 1.28 + 1 = 65; cells trunc(k x 5.12 + 129) apart.
    EXPECT_EQ(Runs(65), "129..129 134..134 139..139 144..144 149..149 154..154");
    ClearScreen(0);
    DrawText(100, 50, "a", 0x4444, 2); // halved after the scaling: (64, 32), drawn at (128, 64)
    EXPECT_EQ(Runs(64), "128..129");
    EXPECT_EQ(Runs(65), "128..129");
    EXPECT_EQ(CountNonZero(), 4);
}

TEST_F(FontTest, DoubleSizeStopsAtTheScreenCentre) {
    FillGlyph(0, 0);
    DrawText(100, 50, "a", 0x5555, 2);
    EXPECT_EQ(Runs(50), "100..107");
    EXPECT_EQ(Runs(61), "100..107");
    EXPECT_EQ(Runs(62), "");
    EXPECT_EQ(CountNonZero(), 8 * 12);
    // Characters are 8 pixels apart.
    ClearScreen(0);
    DrawText(100, 50, "aa", 0x5555, 2);
    EXPECT_EQ(Runs(50), "100..115");
    // Font pixels at halved column 398 are drawn, 399 and beyond are not, though still on the screen.
    ClearScreen(0);
    DrawText(796, 0, "a", 0x5555, 2);
    EXPECT_EQ(Runs(0), "796..797");
    // The same with rows: halved row 297 and 298 drawn, 299 not.
    ClearScreen(0);
    DrawText(0, 594, "a", 0x5555, 2);
    EXPECT_EQ(Runs(596), "0..7");
    EXPECT_EQ(Runs(597), "0..7");
    EXPECT_EQ(Runs(598), "");
}

TEST_F(FontTest, OffScreenPixelsAreSkippedOneByOne) {
    FillGlyph(0, 0);
    DrawText(-2, -3, "aa", 0x6666, 1);
    EXPECT_EQ(Runs(0), "0..5");
    EXPECT_EQ(Runs(2), "0..5");
    EXPECT_EQ(Runs(3), "");
    EXPECT_EQ(CountNonZero(), 6 * 3);
    ClearScreen(0);
    DrawText(797, 598, "a", 0x6666, 1);
    EXPECT_EQ(CountNonZero(), 3 * 2);
}
