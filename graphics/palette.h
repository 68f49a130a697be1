// The 256-entry colour palette. Red and blue entries are 0..31, green 0..63; index 0 is transparent.
#pragma once
#include <cstdint>

struct PaletteTables {
    uint8_t PaletteRed[256] = {};
    uint8_t PaletteGreen[256] = {};
    uint8_t PaletteBlue[256] = {};
};
extern PaletteTables Palette;

// Fills the palette with the game's ramps.
void BuildPalette();
