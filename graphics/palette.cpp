/*
 * Fills the 256-entry palette in 6-bit steps: a grey ramp, colour ramps and a near-black tail. It
 * then halves red and blue, rounding halves to even, which brings them into the 0..31 range.
 */
#include "graphics/palette.h"

#include <cmath>

PaletteTables Palette;

namespace {
// Nearest integer, a half to the even neighbour.
uint8_t RoundEven(double v) {
    return uint8_t(std::nearbyint(v));
}

void SetEntry(int i, int r, int g, int b) {
    Palette.PaletteRed[i] = uint8_t(r);
    Palette.PaletteGreen[i] = uint8_t(g);
    Palette.PaletteBlue[i] = uint8_t(b);
}
} // namespace

void BuildPalette() {
    Palette = PaletteTables();
    for (int i = 0; i <= 30; i++) SetEntry(i, 2 * i + 1, 2 * i + 1, 2 * i + 1);
    // The ranges overlap and later writes win. Entry 30, for example, ends as (10, 2, 2) from i =
    // 5 instead of the grey (61, 61, 61). Entry 105 is overwritten by the next loop.
    for (int i = 5; i <= 30; i++) {
        SetEntry(25 + i, 2 * i, RoundEven(i / 3.0), RoundEven(i / 3.0));
        SetEntry(50 + i, i, 2 * i, i);
        SetEntry(75 + i, i, i, 2 * i);
    }
    for (int i = 0; i <= 15; i++) {
        SetEntry(105 + i, 4 * i, i, 4 * i);
        SetEntry(120 + i, i, 4 * i, 4 * i);
        SetEntry(135 + i, 4 * i, 4 * i, i);
        SetEntry(150 + i, 4 * i, 4 * i, 2 * i);
        SetEntry(165 + i, 4 * i, 3 * i, 2 * i);
        SetEntry(180 + i, 4 * i, 2 * i, i);
        SetEntry(195 + i, 4 * i, 2 * i, 2 * i);
    }
    for (int i = 211; i <= 255; i++) SetEntry(i, 1, 1, 1);
    for (int i = 0; i < 256; i++) {
        Palette.PaletteRed[i] = RoundEven(Palette.PaletteRed[i] / 2.0);
        Palette.PaletteBlue[i] = RoundEven(Palette.PaletteBlue[i] / 2.0);
    }
}
