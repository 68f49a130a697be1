// The built-in 4 x 6 bitmap font, read from the two font sheets.
#pragma once
#include <cstdint>
#include <string_view>

// Glyph code 1..46 of a character, 0 when the font has none.
uint8_t GlyphCode(char c);
// Top-left pixel of glyph cell m (0..19) in a font sheet.
inline int32_t GlyphCellColumn(int m) {
    return 1 + 6 * (m / 4);
}
inline int32_t GlyphCellRow(int m) {
    return 1 + 7 * (m % 4);
}

// Draws text (at most 255 characters) at layout position (x, y) on FrameSurface; mode 1 single size,
// mode 2 double size. Piece letters B N R K Q take Screen.PieceLetterColour.
void DrawText(int16_t x, int16_t y, std::string_view text, uint16_t colour, uint8_t mode);
