// Quads on FrameSurface, clipped to the screen. Corners go around the outline: edges 1-2, 2-3, 3-4, 4-1.
// Only the low 16 bits of a colour count.
#pragma once
#include <cstdint>

// Fills rows ymin..ymax-1; on each row the pixels from the leftmost crossing to the rightmost + 1.
void FillQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
              int32_t colour);
// FillQuad, and Screen.PickedSquare := 254 when a drawn row covers the mouse (strictly inside the span).
void FillQuadAndPick(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                     int32_t y4, int32_t colour);
// Optional background fill (non-zero), then the texture's non-zero texels as a 32 x 32 grid.
// Corner 1 is texel row 0, column 0; rows run toward corner 4, columns toward corner 2.
void DrawTexturedQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                      int32_t y4, int32_t background, uint8_t texture);
// As DrawTexturedQuad, but only texel rows 0..8 (the board-edge labels).
void DrawLabelQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                   int32_t y4, int32_t background, uint8_t texture);
// FillQuad with 800 x 600 layout coordinates, scaled by 1.28 in the 1024 x 768 mode.
void FillUiQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                int32_t y4, int32_t colour);
