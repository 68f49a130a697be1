// The two analogue chess clock faces: textures 1 (black's clock) and 2 (white's), drawn on the dial (texture
// 3).
#pragma once
#include <cstdint>

inline int32_t SignOf(int32_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Texels (x0, y0)..(x1, y1) of texture t, both ends included; texel (x, y) is index y x 32 + x.
void DrawTextureLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour, uint8_t texture);

// Rebuilds textures 1 and 2 from the dial with the hands for the seconds each side has used.
// playSide 0: the user plays white, so the user's clock is texture 2.
void DrawClockFaces(int32_t userElapsed, int32_t compElapsed, uint8_t playSide);
