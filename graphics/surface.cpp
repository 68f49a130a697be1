/*
 * Holds the global Screen values and the primitives that write RGB565 pixel blocks.
 * SetSurfaceMetrics sizes a Surface, CreateSurface gives it pixels from the tracked allocator, and
 * FreeSurface returns them. FrameSurface is the surface each frame is drawn into. Runs and clears
 * go through WriteSpan. Single pixels are written directly, with clipping only in PutPixelClipped.
 */
#include "graphics/surface.h"

#include "graphics/display.h"
#include "graphics/span.h"

ScreenState Screen;

void SetScreenValues(uint8_t vidFlag) {
    if (vidFlag == 1) {
        Screen.HighResMode = 1;
        Screen.ScreenWidth = 1024;
        Screen.ScreenHeight = 768;
        // The centre is one less than half the size: 1024 gives 511 and 768 gives 383.
        Screen.ScreenCentreX = 511;
        Screen.ScreenCentreY = 383;
    } else {
        Screen.HighResMode = 0;
        Screen.ScreenWidth = 800;
        Screen.ScreenHeight = 600;
        Screen.ScreenCentreX = 399;
        Screen.ScreenCentreY = 299;
    }
}

void SetSurfaceMetrics(Surface& s, int32_t width, int32_t height) {
    s.SizeBytes = width * height * 2;
    s.Width = width;
    s.MaxX = width - 1;
    s.HalfWidth = uint32_t(width) >> 1;
    // HalfWidth rounds down and OddWidth keeps the remainder, e.g. a width of 801 gives 400 and 1.
    s.OddWidth = width % 2;
    s.PitchBytes = width * 2;
    s.Height = height;
    s.HalfHeight = uint32_t(height) >> 1;
    s.MaxY = height - 1;
}

void CreateSurface(Surface& s, int32_t width, int32_t height, uint8_t clear) {
    SetSurfaceMetrics(s, width, height);
    s.Pixels = nullptr;
    void* block = nullptr;
    AllocTracked(&block, s.SizeBytes);
    s.Pixels = static_cast<uint16_t*>(block);
    s.Allocated = 1;
    if (clear != 0) ClearSurface(s, 0);
}

void FreeSurface(Surface& s) {
    // Only a surface that holds an allocation is returned, so a second free, or a free of a
    // surface never created, does nothing.
    if (!s.Allocated) return;
    void* block = s.Pixels;
    FreeTracked(&block);
    s.Pixels = nullptr;
    s.Allocated = 0;
}

void ClearSurface(Surface& s, uint16_t colour) {
    // Rows have no gaps, so one run of SizeBytes / 2 pixels covers the whole surface.
    if (s.SizeBytes >= 2) WriteSpan(s.Pixels, s.SizeBytes / 2, colour);
}

void FillSpan16(Surface& s, int32_t x1, int32_t x2, int32_t y, uint16_t colour) {
    if (x2 < x1) {
        int32_t t = x1;
        x1 = x2;
        x2 = t;
    }
    if (x1 == x2) return;
    // Worked example: x1 7 and x2 3 are swapped, then 5 pixels, 3 .. 7, are written.
    WriteSpan(s.Pixels + int64_t(y) * s.Width + x1, x2 - x1 + 1, colour);
}

void PutPixel16(Surface& s, int32_t x, int32_t y, uint16_t colour) {
    s.Pixels[int64_t(y) * s.Width + x] = colour;
}

void PutPixelClipped(int32_t x, int32_t y, uint16_t colour) {
    if (x >= 0 && x < Screen.ScreenWidth && y >= 0 && y < Screen.ScreenHeight)
        PutPixel16(Screen.FrameSurface, x, y, colour);
}

// The right end passed is ScreenWidth - 1, and FillSpan16 includes it, so every row is written in
// full.
void ClearScreen(uint16_t colour) {
    for (int32_t y = 0; y < Screen.ScreenHeight; y++)
        FillSpan16(Screen.FrameSurface, 0, Screen.ScreenWidth - 1, y, colour);
}

uint16_t GetPaletteColour(uint8_t i) {
    // For other indices the channels are packed as-is, e.g. red 31, green 63, blue 31 gives 65535.
    if (i == 0) return 0;
    return uint16_t(PackRgb565(Palette.PaletteRed[i], Palette.PaletteGreen[i], Palette.PaletteBlue[i]));
}
