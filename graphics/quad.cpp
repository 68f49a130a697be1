#include "graphics/quad.h"

#include <climits>
#include <cstring>

#include "graphics/span.h"
#include "graphics/surface.h"
#include "graphics/textures.h"

namespace {

inline uint64_t DivU64(uint64_t n, uint64_t d) {
    return (n | d) >> 32 == 0 ? uint32_t(n) / uint32_t(d) : n / d;
}

inline void RowBounds(int32_t y1, int32_t y2, int32_t y3, int32_t y4, int32_t& ymin, int32_t& ymax) {
    ymin = y1, ymax = y1;
    if (y2 < ymin) ymin = y2;
    if (y3 < ymin) ymin = y3;
    if (y4 < ymin) ymin = y4;
    if (y2 > ymax) ymax = y2;
    if (y3 > ymax) ymax = y3;
    if (y4 > ymax) ymax = y4;
}

// One edge walked down the rows of a quad. Its crossing x = xa + (y - ya) x dx / dy, truncated
// toward zero, is kept as a quotient and a remainder so that a row costs no division: over the
// rows of one edge (y - ya) / dy never changes sign, so the crossing is xa + sign(dx) x
// floor(m / |dy|) with m = |y - ya| x |dx|, and m grows (dy > 0) or shrinks (dy < 0) by |dx| a row.
struct EdgeWalk {
    int64_t X;           // the crossing on the current row
    int64_t Rem;         // m mod |dy| while m grows; |dy| - 1 - (m mod |dy|) while it shrinks
    int64_t Den;         // |dy|
    int64_t RemStep;     // |dx| mod |dy|
    int64_t XStep;       // the whole part of a row's change of x
    int64_t XCarry;      // the change of x when Rem passes Den
    int32_t First, Last; // its rows on the screen
};

// Sets up the edge (xa, ya) - (xb, yb) for the rows top .. last; false when it crosses none of them.
inline bool StartEdge(EdgeWalk& e, int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t top,
                      int32_t last) {
    if (ya == yb) return false; // horizontal edges never cross
    const bool down = yb > ya;
    const int32_t lo = down ? ya : yb, hi = down ? yb : ya; // rows lo .. hi - 1 cross
    e.First = lo > top ? lo : top;
    e.Last = hi - 1 < last ? hi - 1 : last;
    if (e.First > e.Last) return false;
    const int64_t dx = int64_t(xb) - xa;
    const uint64_t a = uint64_t(dx < 0 ? -dx : dx);
    const uint64_t d = uint64_t(down ? int64_t(yb) - ya : int64_t(ya) - yb);
    const int64_t sign = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    // m and its quotient on the first row; at the edge's upper end row no division is needed.
    const uint64_t t = down ? uint64_t(int64_t(e.First) - lo) : uint64_t(int64_t(hi) - e.First);
    uint64_t q, r;
    if (down && t == 0) {
        q = 0, r = 0;
    } else if (!down && t == d) {
        q = a, r = 0;
    } else {
        const uint64_t m = t * a;
        q = DivU64(m, d);
        r = m - q * d;
    }
    uint64_t stepQ = 0, stepR = 0;
    if (e.Last > e.First) {
        stepQ = a < d ? 0 : DivU64(a, d);
        stepR = a - stepQ * d;
    }
    e.X = xa + sign * int64_t(q);
    e.Den = int64_t(d);
    e.RemStep = int64_t(stepR);
    if (down) {
        e.Rem = int64_t(r);
        e.XStep = sign * int64_t(stepQ);
        e.XCarry = sign;
    } else {
        e.Rem = int64_t(d - 1 - r);
        e.XStep = -sign * int64_t(stepQ);
        e.XCarry = -sign;
    }
    return true;
}

inline void StepEdge(EdgeWalk& e) {
    e.Rem += e.RemStep;
    e.X += e.XStep;
    if (e.Rem >= e.Den) {
        e.Rem -= e.Den;
        e.X += e.XCarry;
    }
}

// The scanline fill shared by FillQuad, FillQuadAndPick and the texel quads. Runs: the rows are
// walked in runs with the same crossing edges, which pays off from a few rows on.
template <bool Pick, bool Runs = true>
inline void ScanQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                     int32_t y4, uint16_t colour) {
    const int32_t width = Screen.ScreenWidth, height = Screen.ScreenHeight;
    int32_t ymin, ymax;
    RowBounds(y1, y2, y3, y4, ymin, ymax);
    if (ymin >= height || ymax < 0) return;
    if (x1 < 0 && x2 < 0 && x3 < 0 && x4 < 0) return;
    if (x1 >= width && x2 >= width && x3 >= width && x4 >= width) return;

    // Row ymax has no crossing: an edge's lower end row does not belong to it.
    const int32_t top = ymin > 0 ? ymin : 0;
    const int32_t last = ymax - 1 < height - 1 ? ymax - 1 : height - 1;
    EdgeWalk edges[4];
    int edgeCount = 0;
    edgeCount += StartEdge(edges[edgeCount], x1, y1, x2, y2, top, last);
    edgeCount += StartEdge(edges[edgeCount], x2, y2, x3, y3, top, last);
    edgeCount += StartEdge(edges[edgeCount], x3, y3, x4, y4, top, last);
    edgeCount += StartEdge(edges[edgeCount], x4, y4, x1, y1, top, last);
    if (edgeCount == 0) return;

    const Surface& frame = Screen.FrameSurface;
    // One row's span from its leftmost and rightmost crossing.
    auto span = [&](int32_t y, int64_t left, int64_t right) {
        int64_t end = right + 1;
        if (left >= width || end <= -1) return;
        if (left < 0) left = 0;
        if (end > width - 1) end = width - 1;
        // left <= end here; equal ends draw nothing.
        if (left != end)
            WriteSpan(frame.Pixels + int64_t(y) * frame.Width + left, int32_t(end - left + 1), colour);
        if constexpr (Pick) {
            if (y == Screen.MouseY && left < Screen.MouseX && Screen.MouseX < end) Screen.PickedSquare = 254;
        }
    };
    if constexpr (!Runs) {
        // Few rows (the texel quads): each row asks every edge.
        for (int32_t y = top; y <= last; y++) {
            bool crossed = false;
            int64_t left = 0, right = 0;
            for (int e = 0; e < edgeCount; e++) {
                EdgeWalk& edge = edges[e];
                if (y < edge.First || y > edge.Last) continue;
                const int64_t x = edge.X;
                StepEdge(edge);
                if (!crossed) {
                    left = right = x;
                    crossed = true;
                } else {
                    if (x < left) left = x;
                    if (x > right) right = x;
                }
            }
            if (crossed) span(y, left, right);
        }
        return;
    }
    // The rows in runs over which the same edges cross; most runs have two.
    for (int32_t y = top; y <= last;) {
        int active[4];
        int count = 0;
        int32_t next = last + 1;
        for (int e = 0; e < edgeCount; e++) {
            const EdgeWalk& edge = edges[e];
            if (edge.First > y) {
                if (edge.First < next) next = edge.First;
            } else if (edge.Last >= y) {
                active[count++] = e;
                if (edge.Last + 1 < next) next = edge.Last + 1;
            }
        }
        if (count == 2) {
            EdgeWalk a = edges[active[0]], b = edges[active[1]];
            for (; y < next; y++) {
                const int64_t xa = a.X, xb = b.X;
                StepEdge(a);
                StepEdge(b);
                span(y, xa < xb ? xa : xb, xa < xb ? xb : xa);
            }
            edges[active[0]] = a, edges[active[1]] = b;
        } else if (count == 0) {
            y = next;
        } else {
            for (; y < next; y++) {
                int64_t left = edges[active[0]].X, right = left;
                StepEdge(edges[active[0]]);
                for (int i = 1; i < count; i++) {
                    EdgeWalk& edge = edges[active[i]];
                    if (edge.X < left) left = edge.X;
                    if (edge.X > right) right = edge.X;
                    StepEdge(edge);
                }
                span(y, left, right);
            }
        }
    }
}

// An edge of a texel quad that lies wholly on the screen, as EdgeWalk in 32 bits: its rows need no
// clipping, so the walk starts at the upper end without a division.
struct CellEdge {
    int32_t X, Rem, Den, RemStep, XStep, XCarry;
    int32_t First, Last;
};

inline bool StartCellEdge(CellEdge& e, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    if (ya == yb) return false;
    const int32_t dx = xb - xa;
    const int32_t a = dx < 0 ? -dx : dx;
    const int32_t sign = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const bool down = yb > ya;
    const int32_t d = down ? yb - ya : ya - yb;
    int32_t stepQ = 0;
    if (d > 1 && a >= d) stepQ = a / d;
    e.Den = d;
    e.RemStep = a - stepQ * d;
    if (down) {
        e.First = ya, e.Last = yb - 1;
        e.X = xa, e.Rem = 0;
        e.XStep = sign * stepQ, e.XCarry = sign;
    } else {
        e.First = yb, e.Last = ya - 1;
        e.X = xb, e.Rem = d - 1; // the crossing at the upper end is xa + dx exactly
        e.XStep = -sign * stepQ, e.XCarry = -sign;
    }
    return true;
}

// ScanQuad for a quad with every x in 0 .. ScreenWidth - 2 and every y in 0 .. ScreenHeight - 1, where
// no row and no span end is clipped.
inline void CellQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                     int32_t y4, uint16_t colour) {
    CellEdge edges[4];
    int edgeCount = 0;
    edgeCount += StartCellEdge(edges[edgeCount], x1, y1, x2, y2);
    edgeCount += StartCellEdge(edges[edgeCount], x2, y2, x3, y3);
    edgeCount += StartCellEdge(edges[edgeCount], x3, y3, x4, y4);
    edgeCount += StartCellEdge(edges[edgeCount], x4, y4, x1, y1);
    if (edgeCount == 0) return;
    int32_t ymin, ymax;
    RowBounds(y1, y2, y3, y4, ymin, ymax);
    const Surface& frame = Screen.FrameSurface;
    for (int32_t y = ymin; y < ymax; y++) {
        int32_t left = INT32_MAX, right = INT32_MIN;
        for (int e = 0; e < edgeCount; e++) {
            CellEdge& edge = edges[e];
            if (y < edge.First || y > edge.Last) continue;
            const int32_t x = edge.X;
            if (x < left) left = x;
            if (x > right) right = x;
            edge.Rem += edge.RemStep;
            edge.X += edge.XStep;
            if (edge.Rem >= edge.Den) {
                edge.Rem -= edge.Den;
                edge.X += edge.XCarry;
            }
        }
        // Every row between ymin and ymax is crossed by at least two edges of the closed outline.
        WriteSpan(frame.Pixels + int64_t(y) * frame.Width + left, right + 2 - left, colour);
    }
}

struct GridPoint {
    int32_t X, Y;
};

inline int32_t Lerp32(int32_t a, int32_t b, int32_t i) {
    return int32_t(a + (int64_t(b) - a) * i / 32);
}

inline bool InsideForCells(int32_t x, int32_t y, int32_t width, int32_t height) {
    return x >= 0 && x <= width - 2 && y >= 0 && y < height;
}

inline GridPoint LerpPoint(GridPoint a, GridPoint b, int32_t i) {
    return {Lerp32(a.X, b.X, i), Lerp32(a.Y, b.Y, i)};
}

// Texel rows 0..rows-1 of the texture over the quad divided into a 32 x 32 grid. Grid points are
// worked out only around the non-zero texels of a row; a point depends on its row and column alone.
void DrawTextureGrid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                     int32_t y4, int32_t background, uint8_t texture, int rows) {
    const int32_t width = Screen.ScreenWidth, height = Screen.ScreenHeight;
    if (x1 < 0 && x2 < 0 && x3 < 0 && x4 < 0) return;
    if (x1 >= width && x2 >= width && x3 >= width && x4 >= width) return;
    if (y1 < 0 && y2 < 0 && y3 < 0 && y4 < 0) return;
    if (y1 >= height && y2 >= height && y3 >= height && y4 >= height) return;
    if (uint16_t(background) != 0) FillQuad(x1, y1, x2, y2, x3, y3, x4, y4, background);

    // Grid points lie within the corners' bounds: a quad wholly inside leaves its texel quads unclipped.
    const bool inside = InsideForCells(x1, y1, width, height) && InsideForCells(x2, y2, width, height) &&
                        InsideForCells(x3, y3, width, height) && InsideForCells(x4, y4, width, height);
    GridPoint left[33], right[33];
    const GridPoint p1{x1, y1}, p2{x2, y2}, p3{x3, y3}, p4{x4, y4};
    for (int i = 0; i <= rows; i++) {
        left[i] = LerpPoint(p1, p4, i);
        right[i] = LerpPoint(p2, p3, i);
    }
    // Two rows of grid points; the lower one of a texel row is the upper one of the next.
    GridPoint buffer[2][33];
    GridPoint* upper = buffer[0];
    GridPoint* lower = buffer[1];
    int upperFrom = 33, upperTo = -1; // the columns of upper that hold the points of row r
    const uint16_t* texels = Textures.TextureTable[texture];
    for (int r = 0; r < rows; r++) {
        const uint16_t* row = texels + r * 32;
        // The first and last non-zero texel, looked for four texels at a time.
        uint64_t words[8];
        std::memcpy(words, row, sizeof words);
        int firstWord = 0;
        while (firstWord < 8 && words[firstWord] == 0) firstWord++;
        if (firstWord == 8) {
            upperFrom = 33, upperTo = -1;
            continue;
        }
        int lastWord = 7;
        while (words[lastWord] == 0) lastWord--;
        int first = 4 * firstWord;
        while (row[first] == 0) first++;
        int lastColumn = 4 * lastWord + 3;
        while (row[lastColumn] == 0) lastColumn--;
        if (first < upperFrom || lastColumn + 1 > upperTo)
            for (int c = first; c <= lastColumn + 1; c++) upper[c] = LerpPoint(left[r], right[r], c);
        for (int c = first; c <= lastColumn + 1; c++) lower[c] = LerpPoint(left[r + 1], right[r + 1], c);
        for (int c = first; c <= lastColumn; c++) {
            const uint16_t t = row[c];
            if (t == 0) continue;
            if (inside)
                CellQuad(upper[c].X, upper[c].Y, upper[c + 1].X, upper[c + 1].Y, lower[c + 1].X,
                         lower[c + 1].Y, lower[c].X, lower[c].Y, t);
            else
                ScanQuad<false, false>(upper[c].X, upper[c].Y, upper[c + 1].X, upper[c + 1].Y, lower[c + 1].X,
                                       lower[c + 1].Y, lower[c].X, lower[c].Y, t);
        }
        GridPoint* swap = upper;
        upper = lower;
        lower = swap;
        upperFrom = first, upperTo = lastColumn + 1;
    }
}

inline int32_t ScaleUi(int32_t v) {
    return Screen.HighResMode == 1 ? int32_t(v * 1.28) : v;
}

} // namespace

void FillQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
              int32_t colour) {
    ScanQuad<false>(x1, y1, x2, y2, x3, y3, x4, y4, uint16_t(colour));
}

void FillQuadAndPick(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                     int32_t y4, int32_t colour) {
    ScanQuad<true>(x1, y1, x2, y2, x3, y3, x4, y4, uint16_t(colour));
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
