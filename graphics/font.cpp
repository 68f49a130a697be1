/*
 * Draws text with a 4 x 6 bitmap font. GlyphCode turns each character into a code. DrawText scales
 * the position for high resolution, then draws either a short stroke list (for - . + =) or a 4 x 6
 * cell from one of two font sheets chosen through SheetCell. Each point goes through TextPlotter,
 * which plots one pixel or a doubled 2 x 2 block. Blanks and characters without a glyph still move
 * the pen one place forward.
 */
#include "graphics/font.h"

#include <cmath>

#include "graphics/surface.h"
#include "graphics/textures.h"

// The piece capitals are tested before the general range, so 'B' gets 42 rather than 2. Other
// capitals share the lower-case codes. '0' is 36 and '1'..'9' are 27..35.
uint8_t GlyphCode(char c) {
    switch (c) {
    case 'B': return 42;
    case 'N': return 43;
    case 'R': return 44;
    case 'K': return 45;
    case 'Q': return 46;
    case '0': return 36;
    case '-': return 37;
    case ' ': return 38;
    case '.': return 39;
    case '+': return 40;
    case '=': return 41;
    default: break;
    }
    if (c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 1);
    if (c >= 'A' && c <= 'Z') return uint8_t(c - 'A' + 1);
    if (c >= '1' && c <= '9') return uint8_t(c - '1' + 27);
    return 0;
}

namespace {

struct Stroke {
    int8_t Column, Row;
};
constexpr Stroke MinusStrokes[] = {{1, 3}, {2, 3}, {3, 3}};
constexpr Stroke DotStrokes[] = {{2, 5}};
constexpr Stroke PlusStrokes[] = {{1, 3}, {2, 3}, {3, 3}, {2, 2}, {2, 3}, {2, 4}};
constexpr Stroke EqualsStrokes[] = {{1, 2}, {2, 2}, {3, 2}, {1, 4}, {2, 4}, {3, 4}};

struct TextPlotter {
    uint8_t Mode;
    void Plot(int32_t px, int32_t py, uint16_t colour) const {
        if (Mode == 1) {
            PutPixelClipped(px, py, colour);
            return;
        }
        // Double size plots at twice the coordinates. Points at or past the screen centre are
        // dropped, because doubled they would fall outside the screen.
        if (px < Screen.ScreenCentreX && py < Screen.ScreenCentreY) {
            PutPixelClipped(2 * px, 2 * py, colour);
            PutPixelClipped(2 * px + 1, 2 * py, colour);
            PutPixelClipped(2 * px + 1, 2 * py + 1, colour);
            PutPixelClipped(2 * px, 2 * py + 1, colour);
        }
    }
};

// Sheet and cell of a sheet glyph; false for the strokes, the blank and no glyph.
bool SheetCell(uint8_t code, int& sheet, int& cell) {
    // Piece codes 42..46 take the shape of the matching lower-case letter (42 becomes b, code 2),
    // so a piece letter differs from its lower-case letter only in colour.
    if (code >= 42 && code <= 46) {
        static constexpr uint8_t letters[] = {2, 14, 18, 11, 17}; // b n r k q
        code = letters[code - 42];
    }
    // Codes 1..20 are cells 0..19 of sheet 0. Codes 21..36 are cells 0..15 of sheet 1. Example:
    // '5' is code 31, which is cell 10 of sheet 1.
    if (code >= 1 && code <= 20) {
        sheet = 0;
        cell = code - 1;
        return true;
    }
    if (code >= 21 && code <= 26) {
        sheet = 1;
        cell = code - 21;
        return true;
    }
    if (code >= 27 && code <= 36) {
        sheet = 1;
        cell = code - 21;
        return true;
    }
    return false;
}

} // namespace

void DrawText(int16_t x16, int16_t y16, std::string_view text, uint16_t colour, uint8_t mode) {
    // Longer text is cut to its first 255 characters.
    if (text.size() > 255) text = text.substr(0, 255);
    int32_t x = x16, y = y16;
    if (Screen.HighResMode == 1) {
        // Layout coordinates are scaled by 1.28 in high resolution, plus one pixel.
        x = int32_t(x * 1.28) + 1;
        y = int32_t(y * 1.28) + 1;
    }
    if (mode == 2) {
        // Halved because the double-size plotter doubles the coordinates again.
        x = x / 2;
        y = y / 2;
    }
    const TextPlotter plotter{mode};
    for (size_t k = 0; k < text.size(); k++) {
        uint8_t code = GlyphCode(text[k]);
        if (code == 0 || code == 38) continue;
        // The pen moves 4 pixels per character, or 5.12 in high resolution. Example: character 3
        // at x 100 goes to trunc(115.36) = 115.
        int32_t cx = Screen.HighResMode == 1 ? int32_t(std::trunc(double(k) * 5.12 + x)) : x + 4 * int32_t(k);
        uint16_t c = code >= 42 ? GetPaletteColour(Screen.PieceLetterColour) : colour;
        const Stroke* strokes = nullptr;
        size_t count = 0;
        switch (code) {
        case 37: strokes = MinusStrokes, count = std::size(MinusStrokes); break;
        case 39: strokes = DotStrokes, count = std::size(DotStrokes); break;
        case 40: strokes = PlusStrokes, count = std::size(PlusStrokes); break;
        case 41: strokes = EqualsStrokes, count = std::size(EqualsStrokes); break;
        default: break;
        }
        if (strokes) {
            for (size_t s = 0; s < count; s++) plotter.Plot(cx + strokes[s].Column, y + strokes[s].Row, c);
            continue;
        }
        int sheet = 0, cell = 0;
        if (!SheetCell(code, sheet, cell)) continue;
        const uint16_t* pixels = Textures.FontSheet[sheet];
        // Cells run down columns of four. Cell 10 starts at column 1 + 6 x 2 = 13, row 1 + 7 x 2 =
        // 15, in a sheet 32 texels wide.
        const int32_t col0 = GlyphCellColumn(cell), row0 = GlyphCellRow(cell);
        for (int r = 0; r < 6; r++)
            for (int c4 = 0; c4 < 4; c4++)
                if (pixels[(row0 + r) * 32 + col0 + c4] != 0) plotter.Plot(cx + c4, y + r, c);
    }
}
