/*
 * Draws the hands of the two chess clocks into 32 x 32 textures. DrawClockFaces first copies the
 * bare dial over textures 1 and 2. It then draws an hour, a minute and a second hand for each
 * side's elapsed seconds. Each hand is a Bresenham line from texel (15, 16), drawn by
 * DrawTextureLine.
 */
#include "graphics/clockface.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/surface.h"
#include "graphics/textures.h"
#include "graphics/trig.h"

// The error term starts at half the long length. Every step moves along the long axis, and when
// the term reaches the long length it also moves one step along the short axis. Example: (15,16)
// to (20,18) plots (15,16), (16,16), (17,17), (18,17), (19,18), (20,18).
void DrawTextureLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour, uint8_t texture) {
    const int32_t dx = x1 - x0, dy = y1 - y0;
    const int32_t sx = SignOf(dx), sy = SignOf(dy);
    int32_t longLen, shortLen, stepX, stepY;
    if (std::abs(dx) > std::abs(dy)) {
        longLen = std::abs(dx), shortLen = std::abs(dy), stepX = sx, stepY = 0;
    } else {
        longLen = std::abs(dy), shortLen = std::abs(dx), stepX = 0, stepY = sy;
    }
    uint16_t* texels = Textures.TextureTable[texture];
    int32_t acc = longLen / 2;
    for (int32_t i = 0; i <= longLen; i++) {
        assert(x0 >= 0 && x0 < 32 && y0 >= 0 && y0 < 32);
        texels[y0 * 32 + x0] = colour;
        acc += shortLen;
        if (acc >= longLen) {
            acc -= longLen;
            x0 += sx;
            y0 += sy;
        } else {
            x0 += stepX;
            y0 += stepY;
        }
    }
}

namespace {

void DrawHand(int32_t steps, int32_t length, uint16_t colour, uint8_t texture) {
    // Each step is 6 degrees. Step 0 starts at -90, which wraps to 270. Step 15 gives angle 0, so
    // the hand ends at x = 15 + length, y = 16.
    int32_t a = 6 * steps - 90;
    if (a < 0) a += 360;
    int32_t x = int32_t(std::nearbyint(CosDeg(a) * length + 15));
    int32_t y = int32_t(std::nearbyint(SinDeg(a) * length + 16));
    DrawTextureLine(15, 16, x, y, colour, texture);
}

void DrawHands(int32_t e, uint8_t texture) {
    // 720 seconds per hour-hand step, so 60 steps make 12 hours. The minute hand moves once every
    // 60 seconds and the second hand once every second.
    DrawHand((e / 720) % 60, 5, GetPaletteColour(2), texture);
    DrawHand((e / 60) % 60, 8, GetPaletteColour(15), texture);
    DrawHand(e % 60, 8, GetPaletteColour(45), texture);
}

} // namespace

void DrawClockFaces(int32_t userElapsed, int32_t compElapsed, uint8_t playSide) {
    // The size is counted in bytes, at two per 16-bit texel. Starting again from the dial removes
    // the previous hands.
    std::memcpy(Textures.TextureTable[1], Textures.TextureTable[3], TextureTexels * 2);
    std::memcpy(Textures.TextureTable[2], Textures.TextureTable[3], TextureTexels * 2);
    const uint8_t userClock = playSide == 0 ? 2 : 1;
    const uint8_t compClock = playSide == 0 ? 1 : 2;
    DrawHands(userElapsed, userClock);
    DrawHands(compElapsed, compClock);
}
