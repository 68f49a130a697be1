#include "graphics/quad.h"

#include "graphics/surface.h"
#include "graphics/textures.h"

namespace {

// The scanline fill shared by FillQuad and FillQuadAndPick.
template <bool Pick>
inline void ScanQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                     int32_t y4, int32_t colour) {
    const int32_t width = Screen.ScreenWidth, height = Screen.ScreenHeight;
    int32_t ymin = y1, ymax = y1;
    if (y2 < ymin) ymin = y2;
    if (y3 < ymin) ymin = y3;
    if (y4 < ymin) ymin = y4;
    if (y2 > ymax) ymax = y2;
    if (y3 > ymax) ymax = y3;
    if (y4 > ymax) ymax = y4;
    if (ymin >= height || ymax < 0) return;
    if (x1 < 0 && x2 < 0 && x3 < 0 && x4 < 0) return;
    if (x1 >= width && x2 >= width && x3 >= width && x4 >= width) return;

    // The edges that can cross a row, in corner order, each taken from its first corner.
    struct Edge {
        int32_t Xa, Ya, Lo, Hi;
        int64_t Dx, Dy;
        bool Small; // the product fits in 32 bits, so a 32-bit division gives the same quotient
    } edges[4];
    int edgeCount = 0;
    const int32_t xs[4] = {x1, x2, x3, x4};
    const int32_t ys[4] = {y1, y2, y3, y4};
    for (int e = 0; e < 4; e++) {
        const int32_t xa = xs[e], ya = ys[e], xb = xs[(e + 1) & 3], yb = ys[(e + 1) & 3];
        if (ya == yb) continue; // horizontal edges never cross
        Edge& edge = edges[edgeCount++];
        edge.Xa = xa, edge.Ya = ya;
        edge.Lo = ya < yb ? ya : yb, edge.Hi = ya < yb ? yb : ya;
        edge.Dx = int64_t(xb) - xa, edge.Dy = int64_t(yb) - ya;
        edge.Small = edge.Dx >= -32767 && edge.Dx <= 32767 && edge.Dy >= -32767 && edge.Dy <= 32767;
    }
    const int32_t top = ymin > 0 ? ymin : 0;
    const int32_t bottom = ymax < height - 1 ? ymax : height - 1;
    const uint16_t c = uint16_t(colour);
    Surface& frame = Screen.FrameSurface;

    for (int32_t y = top; y <= bottom; y++) {
        bool crossed = false;
        int64_t left = 0, right = 0;
        for (int e = 0; e < edgeCount; e++) {
            const Edge& edge = edges[e];
            if (y < edge.Lo || y >= edge.Hi) continue;
            // Truncating division; the product can exceed 32 bits for corners far off screen.
            int64_t x = edge.Small ? edge.Xa + int32_t(y - edge.Ya) * int32_t(edge.Dx) / int32_t(edge.Dy)
                                   : edge.Xa + (int64_t(y - edge.Ya) * edge.Dx) / edge.Dy;
            if (!crossed) {
                left = right = x;
                crossed = true;
            } else {
                if (x < left) left = x;
                if (x > right) right = x;
            }
        }
        if (!crossed) continue;
        int64_t end = right + 1;
        if (left >= width || end <= -1) continue;
        if (left < 0) left = 0;
        if (end > width - 1) end = width - 1;
        FillSpan16(frame, int32_t(left), int32_t(end), y, c);
        if constexpr (Pick) {
            if (y == Screen.MouseY && left < Screen.MouseX && Screen.MouseX < end) Screen.PickedSquare = 254;
        }
    }
}

struct GridPoint {
    int32_t X, Y;
};

inline int32_t Lerp32(int32_t a, int32_t b, int32_t i) {
    return int32_t(a + (int64_t(b) - a) * i / 32);
}

// Texel rows 0..rows-1 of the texture over the quad divided into a 32 x 32 grid.
void DrawTextureGrid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                     int32_t y4, int32_t background, uint8_t texture, int rows) {
    const int32_t width = Screen.ScreenWidth, height = Screen.ScreenHeight;
    if (x1 < 0 && x2 < 0 && x3 < 0 && x4 < 0) return;
    if (x1 >= width && x2 >= width && x3 >= width && x4 >= width) return;
    if (y1 < 0 && y2 < 0 && y3 < 0 && y4 < 0) return;
    if (y1 >= height && y2 >= height && y3 >= height && y4 >= height) return;
    if (uint16_t(background) != 0) FillQuad(x1, y1, x2, y2, x3, y3, x4, y4, background);

    GridPoint left[33], right[33];
    for (int i = 0; i <= rows; i++) {
        left[i] = {Lerp32(x1, x4, i), Lerp32(y1, y4, i)};
        right[i] = {Lerp32(x2, x3, i), Lerp32(y2, y3, i)};
    }
    GridPoint upper[33], lower[33];
    for (int c = 0; c <= 32; c++)
        upper[c] = {Lerp32(left[0].X, right[0].X, c), Lerp32(left[0].Y, right[0].Y, c)};
    const uint16_t* texels = Textures.TextureTable[texture];
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c <= 32; c++)
            lower[c] = {Lerp32(left[r + 1].X, right[r + 1].X, c), Lerp32(left[r + 1].Y, right[r + 1].Y, c)};
        for (int c = 0; c < 32; c++) {
            uint16_t t = texels[r * 32 + c];
            if (t != 0)
                FillQuad(upper[c].X, upper[c].Y, upper[c + 1].X, upper[c + 1].Y, lower[c + 1].X,
                         lower[c + 1].Y, lower[c].X, lower[c].Y, t);
        }
        for (int c = 0; c <= 32; c++) upper[c] = lower[c];
    }
}

inline int32_t ScaleUi(int32_t v) {
    return Screen.HighResMode == 1 ? int32_t(v * 1.28) : v;
}

} // namespace

void FillQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
              int32_t colour) {
    ScanQuad<false>(x1, y1, x2, y2, x3, y3, x4, y4, colour);
}

void FillQuadAndPick(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                     int32_t y4, int32_t colour) {
    ScanQuad<true>(x1, y1, x2, y2, x3, y3, x4, y4, colour);
}

void DrawTexturedQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                      int32_t y4, int32_t background, uint8_t texture) {
    DrawTextureGrid(x1, y1, x2, y2, x3, y3, x4, y4, background, texture, 32);
}

void DrawLabelQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                   int32_t y4, int32_t background, uint8_t texture) {
    DrawTextureGrid(x1, y1, x2, y2, x3, y3, x4, y4, background, texture, 9);
}

void FillUiQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                int32_t y4, int32_t colour) {
    FillQuad(ScaleUi(x1), ScaleUi(y1), ScaleUi(x2), ScaleUi(y2), ScaleUi(x3), ScaleUi(y3), ScaleUi(x4),
             ScaleUi(y4), colour);
}
