// The RGB565 frame surface, the screen values and the lowest drawing primitives.
#pragma once
#include <cstdint>

#include "graphics/palette.h"

struct Surface {
    uint16_t* Pixels = nullptr; // Width x Height pixels, row by row, top row first, no gaps
    int32_t SizeBytes = 0;      // Width x Height x 2
    int32_t Width = 0;          // also the row stride in pixels
    int32_t MaxX = -1;
    uint32_t HalfWidth = 0;
    int32_t OddWidth = 0;
    int32_t PitchBytes = 0;
    int32_t Height = 0;
    uint32_t HalfHeight = 0;
    int32_t MaxY = -1;
    uint8_t Allocated = 0; // Pixels holds a block from the tracked allocator
};

// Screen values and the few per-frame values that the drawing routines share.
struct ScreenState {
    Surface FrameSurface;        // every frame is drawn here; ScreenWidth x ScreenHeight
    uint16_t ScreenWidth = 800;  // 800 or 1024
    uint16_t ScreenHeight = 600; // 600 or 768
    int32_t ScreenCentreX = 399; // 399 or 511
    int32_t ScreenCentreY = 299; // 299 or 383
    uint8_t HighResMode = 0;     // 1 in the 1024 x 768 mode
    int32_t MouseX = 0;          // cursor in screen pixels, as ReadMouse last read it
    int32_t MouseY = 0;
    uint8_t PickedSquare = 70;     // 70 none, 254 hit mark of FillQuadAndPick, else a scene square
    uint8_t PieceLetterColour = 0; // palette index of the piece letters B N R K Q in DrawText
};
extern ScreenState Screen;

// Sets the screen values for the vid flag: 1 gives 1024 x 768, anything else 800 x 600.
void SetScreenValues(uint8_t vidFlag);

void SetSurfaceMetrics(Surface& surface, int32_t width, int32_t height);
void CreateSurface(Surface& surface, int32_t width, int32_t height, uint8_t clear);
void FreeSurface(Surface& surface);
void ClearSurface(Surface& surface, uint16_t colour);

// Pixels x1..x2 of row y, both ends included; equal ends draw nothing. No clipping.
void FillSpan16(Surface& surface, int32_t x1, int32_t x2, int32_t y, uint16_t colour);
void PutPixel16(Surface& surface, int32_t x, int32_t y, uint16_t colour);

// On FrameSurface, clipped to the screen.
void PutPixelClipped(int32_t x, int32_t y, uint16_t colour);
void ClearScreen(uint16_t colour);

inline int32_t PackRgb565(uint8_t r, uint8_t g, uint8_t b) {
    return r * 2048 + g * 32 + b;
}
// 0 for index 0 (transparent), otherwise the palette entry packed as RGB565.
uint16_t GetPaletteColour(uint8_t index);
