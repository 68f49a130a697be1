// The readable sources of "T3D.dat" and the writer that turns them into the file's lines.
//
// Layout of the file: two font sheets and the clock dial as one character line per texel (the
// character's code is the palette index), a free section, six piece models and the clock case as
// face records of 15 number lines, sections closed by a separator line.
#include "tools/t3d_data.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Font glyphs: 3 x 5 strokes, placed at offset (1, 1) of their 4 x 6 cell, so that column 0 and
// row 0 of each cell stay blank and the characters stand apart.

struct Glyph {
    char ch;
    const char* rows[5];
};

const Glyph Letters[] = {
    {'a', {".#.", "#.#", "###", "#.#", "#.#"}}, {'b', {"##.", "#.#", "##.", "#.#", "##."}},
    {'c', {".##", "#..", "#..", "#..", ".##"}}, {'d', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'e', {"###", "#..", "##.", "#..", "###"}}, {'f', {"###", "#..", "##.", "#..", "#.."}},
    {'g', {".##", "#..", "#.#", "#.#", ".##"}}, {'h', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'i', {"###", ".#.", ".#.", ".#.", "###"}}, {'j', {"..#", "..#", "..#", "#.#", ".#."}},
    {'k', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'l', {"#..", "#..", "#..", "#..", "###"}},
    {'m', {"#.#", "###", "###", "#.#", "#.#"}}, {'n', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'o', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'p', {"##.", "#.#", "##.", "#..", "#.."}},
    {'q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'r', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'s', {".##", "#..", ".#.", "..#", "##."}}, {'t', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'u', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'v', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'w', {"#.#", "#.#", "###", "###", "#.#"}}, {'x', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'z', {"###", "..#", ".#.", "#..", "###"}},
};

const Glyph Digits[] = {
    {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}}, {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "##.", "..#", "##."}}, {'6', {".##", "#..", "###", "#.#", "###"}},
    {'7', {"###", "..#", ".#.", ".#.", ".#."}}, {'8', {"###", "#.#", "###", "#.#", "###"}},
    {'9', {"###", "#.#", "###", "..#", "##."}}, {'0', {"###", "#.#", "#.#", "#.#", "###"}},
};

constexpr int GlyphPalette = 28; // light grey; any index that is not black marks a glyph pixel

using Texture = std::vector<uint8_t>; // 32 x 32 palette indices, row by row

// Cell m of a sheet has its top-left pixel at column 1 + 6 (m div 4), row 1 + 7 (m mod 4).
void PutGlyph(Texture& sheet, int cell, const Glyph& g) {
    int column = 1 + 6 * (cell / 4), row = 1 + 7 * (cell % 4);
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 3; c++)
            if (g.rows[r][c] == '#') sheet[(row + 1 + r) * 32 + column + 1 + c] = GlyphPalette;
}

// Sheet 0: "a" .. "t" in cells 0 .. 19. Sheet 1: "u" .. "z" in cells 0 .. 5, "1" .. "9" in 6 .. 14,
// "0" in 15.
Texture FontSheet(int sheet) {
    Texture t(1024, 0);
    if (sheet == 0) {
        for (int m = 0; m < 20; m++) PutGlyph(t, m, Letters[m]);
    } else {
        for (int m = 0; m < 6; m++) PutGlyph(t, m, Letters[20 + m]);
        for (int m = 0; m < 10; m++) PutGlyph(t, 6 + m, Digits[m]);
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// Clock dial: a light disc round the hands' centre (column 15, row 16) with a dark rim and twelve
// hour marks just outside the reach of the hands (length 8). Row 0 is twelve o'clock.

constexpr int DialFace = 29, DialRim = 5, DialMark = 2;

Texture ClockDial() {
    Texture t(1024, 0);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int d2 = (x - 15) * (x - 15) + (y - 16) * (y - 16);
            if (d2 <= 11 * 11)
                t[y * 32 + x] = DialFace;
            else if (d2 <= 13 * 13)
                t[y * 32 + x] = DialRim;
        }
    for (int h = 0; h < 12; h++) {
        double a = (30.0 * h - 90.0) * std::numbers::pi / 180.0;
        for (int r = 10; r <= 11; r++) {
            int x = 15 + (int)std::lround(r * std::cos(a)), y = 16 + (int)std::lround(r * std::sin(a));
            t[y * 32 + x] = DialMark;
        }
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// Face records.

struct Corner {
    int x, y, z;
};
struct Face {
    int palette;
    Corner c[4];
    int attr;
};
using Model = std::vector<Face>;

// A ring of a body of revolution: radius, height (Y grows downward; the models stand on Y = 50,
// which the loader's scaling and parking and the placement bring onto the board's top at every
// piece scale) and the palette index of the band from this ring to the next.
struct Ring {
    int r, y, palette;
};

Corner OnRing(int r, int y, double degrees) {
    double a = degrees * std::numbers::pi / 180.0;
    return {(int)std::lround(r * std::cos(a)), y, (int)std::lround(r * std::sin(a))};
}

// Bands between consecutive rings, one face per step of `step` degrees from `from` to `to`.
void AddBands(Model& m, const std::vector<Ring>& rings, double from, double to, double step) {
    for (size_t k = 0; k + 1 < rings.size(); k++)
        for (double a = from; a < to - 1e-9; a += step) {
            const Ring &p = rings[k], &q = rings[k + 1];
            m.push_back({p.palette,
                         {OnRing(p.r, p.y, a), OnRing(p.r, p.y, a + step), OnRing(q.r, q.y, a + step),
                          OnRing(q.r, q.y, a)},
                         0});
        }
}

// Quarter models (x >= 0, z >= 0): the loader adds the three mirrored quarters.
Model Pawn() {
    Model m;
    AddBands(m, {{30, 50, 25}, {30, 43, 27}, {19, 36, 26}, {9, 14, 25}, {13, 11, 27}, {16, 3, 0}}, 0, 90, 45);
    // Faces 10 and 11: the cone of the head up to its tip at Y = -9.
    Corner tip{0, -9, 0};
    m.push_back({28, {OnRing(16, 3, 0), tip, tip, OnRing(16, 3, 45)}, 0});
    m.push_back({28, {tip, tip, OnRing(16, 3, 90), OnRing(16, 3, 45)}, 0});
    return m;
}

Model Bishop() {
    Model m;
    AddBands(m,
             {{27, 50, 25},
              {27, 44, 27},
              {18, 38, 26},
              {9, 12, 25},
              {15, 9, 28},
              {8, 5, 26},
              {12, -6, 27},
              {9, -15, 26},
              {0, -23, 0}},
             0, 90, 45);
    return m;
}

Model Rook() {
    Model m;
    AddBands(m, {{27, 50, 25}, {27, 44, 27}, {20, 38, 26}, {17, 6, 25}, {23, 2, 27}, {23, -9, 0}}, 0, 90, 45);
    // The top lies a little below the rim, so the tower looks hollow.
    m.push_back({28, {{0, -4, 0}, OnRing(19, -4, 0), OnRing(19, -4, 45), OnRing(19, -4, 90)}, 0});
    return m;
}

Model King() {
    Model m;
    AddBands(m,
             {{23, 50, 25}, {23, 45, 27}, {14, 39, 26}, {9, 12, 25}, {15, 8, 28}, {10, 4, 26}, {14, -12, 0}},
             0, 90, 45);
    m.push_back({28, {{0, -12, 0}, OnRing(14, -12, 0), OnRing(14, -12, 45), OnRing(14, -12, 90)}, 0});
    // The cross: front plate of the upright and of the arm, and the side of the upright.
    m.push_back({28, {{0, -12, 3}, {3, -12, 3}, {3, -30, 3}, {0, -30, 3}}, 0});
    m.push_back({28, {{0, -20, 3}, {9, -20, 3}, {9, -25, 3}, {0, -25, 3}}, 0});
    m.push_back({26, {{3, -12, 0}, {3, -12, 3}, {3, -30, 3}, {3, -30, 0}}, 0});
    return m;
}

Model Queen() {
    Model m;
    AddBands(m,
             {{23, 50, 25}, {23, 46, 27}, {14, 42, 26}, {8, 22, 25}, {12, 18, 28}, {8, 15, 26}, {15, 2, 0}},
             0, 90, 45);
    // The crown: points at every 45 degrees, dips between them.
    for (int j = 0; j < 4; j++) {
        double a = 22.5 * j, b = 22.5 * (j + 1);
        int topA = j % 2 == 0 ? -15 : -6, topB = j % 2 == 0 ? -6 : -15;
        m.push_back({27, {OnRing(15, 2, a), OnRing(15, 2, b), OnRing(17, topB, b), OnRing(17, topA, a)}, 0});
    }
    return m;
}

// Half model (x >= 0), head toward +Z; the loader adds the mirror image in X.
Model Knight() {
    Model m;
    AddBands(m, {{25, 50, 25}, {25, 43, 27}, {17, 38, 0}}, -90, 90, 45);
    m.push_back({28, {{0, 38, 0}, OnRing(17, 38, -90), OnRing(17, 38, -45), OnRing(17, 38, 0)}, 0});
    m.push_back({28, {{0, 38, 0}, OnRing(17, 38, 0), OnRing(17, 38, 45), OnRing(17, 38, 90)}, 0});
    // Side view (z, y) of neck and head as flat faces at x = 11, and an ear on each side of the top.
    constexpr int w = 11, earInside = 4;
    struct P {
        int z, y;
    };
    auto side = [&](int x, int palette, P a, P b, P c, P d) {
        m.push_back({palette, {{x, a.y, a.z}, {x, b.y, b.z}, {x, c.y, c.z}, {x, d.y, d.z}}, 0});
    };
    side(w, 26, {-14, 38}, {12, 38}, {8, 10}, {-12, 10});            // lower neck
    side(w, 27, {-12, 10}, {8, 10}, {4, 5}, {-9, -12});              // upper neck
    side(w, 28, {-9, -12}, {22, -5}, {24, 4}, {4, 5});               // head
    side(w, 27, {-9, -12}, {-3, -12}, {-6, -23}, {-6, -23});         // ear, outside
    side(earInside, 25, {-9, -12}, {-3, -12}, {-6, -23}, {-6, -23}); // ear, inside
    // The outline between x0 and the side.
    auto strip = [&](int x0, int palette, P a, P b) {
        m.push_back({palette, {{x0, a.y, a.z}, {w, a.y, a.z}, {w, b.y, b.z}, {x0, b.y, b.z}}, 0});
    };
    strip(0, 25, {-14, 38}, {-12, 10}); // back of the neck
    strip(0, 25, {-12, 10}, {-9, -12});
    strip(0, 28, {-9, -12}, {-3, -12}); // top of the head between the ears
    strip(0, 28, {-3, -12}, {22, -5});  // forehead and nose
    strip(0, 27, {22, -5}, {24, 4});    // muzzle
    strip(0, 25, {24, 4}, {4, 5});      // jaw
    strip(0, 25, {4, 5}, {8, 10});      // throat
    strip(0, 26, {8, 10}, {12, 38});    // chest
    strip(earInside, 26, {-9, -12}, {-6, -23});
    strip(earInside, 28, {-6, -23}, {-3, -12});
    // Mane behind the neck, eye on the side of the head.
    m.push_back({23, {{2, 20, -13}, {2, -12, -9}, {2, -12, -12}, {2, 18, -16}}, 0});
    m.push_back({22, {{w + 1, -4, 6}, {w + 1, -4, 9}, {w + 1, -1, 9}, {w + 1, -1, 6}}, 0});
    return m;
}

// The loader raises every pawn corner Y below 10 by 7; write those corners 7 lower.
Model PawnAsWritten(Model m) {
    for (Face& f : m)
        for (Corner& c : f.c)
            if (c.y - 7 < 10) c.y -= 7;
    return m;
}

// The clock case beside the board, under the clock buttons (x 1173 .. 1187, z 418 .. 432 and
// 568 .. 582, standing on Y = -222). The loader moves the block by X + 30 and Y - 82, so the
// positions below are written with X - 30 and Y + 82.
Model ClockCase() {
    constexpr int x0 = 1150, x1 = 1210, top = -222, bottom = -82, dialBottom = -122;
    constexpr int z0 = 400, zm = 500, z1 = 600;
    constexpr int CaseBack = 172, CaseEnd = 170, CaseTop = 175, CaseFront = 174;
    Model m = {
        {CaseBack, {{x1, top, z0}, {x1, top, z1}, {x1, bottom, z1}, {x1, bottom, z0}}, 0},
        {CaseEnd, {{x0, top, z0}, {x1, top, z0}, {x1, bottom, z0}, {x0, bottom, z0}}, 0},
        // Faces 2 and 3: the top under black's and white's button (the loader marks them).
        {CaseTop, {{x0, top, z0}, {x1, top, z0}, {x1, top, zm}, {x0, top, zm}}, 164},
        {CaseTop, {{x0, top, zm}, {x1, top, zm}, {x1, top, z1}, {x0, top, z1}}, 164},
        // The dials face the board: seen from there, corner 1 is top left and corner 2 top right.
        {CaseFront, {{x0, top, zm}, {x0, top, z0}, {x0, dialBottom, z0}, {x0, dialBottom, zm}}, 1}, // black
        {CaseFront, {{x0, top, z1}, {x0, top, zm}, {x0, dialBottom, zm}, {x0, dialBottom, z1}}, 2}, // white
        {CaseEnd, {{x1, top, z1}, {x0, top, z1}, {x0, bottom, z1}, {x1, bottom, z1}}, 0},
        {CaseFront, {{x0, dialBottom, z1}, {x0, dialBottom, z0}, {x0, bottom, z0}, {x0, bottom, z1}}, 0},
    };
    for (Face& f : m)
        for (Corner& c : f.c) c.x -= 30, c.y += 82;
    return m;
}

// ---------------------------------------------------------------------------------------------
// Lines.

void CharacterLine(std::string& out, int index) {
    // A line feed would split the line, and a lone carriage return is dropped as a line end.
    assert(index >= 0 && index < 256 && index != 10 && index != 13);
    out.push_back((char)index);
    out.push_back('\n');
}

void Separator(std::string& out) {
    out += "volgende\n";
}

void NumberLine(std::string& out, int v) {
    out += std::to_string(v) + "\n";
}

void Texels(std::string& out, const Texture& t, int count) {
    for (int i = 0; i < count; i++) CharacterLine(out, t[i]);
    Separator(out);
}

void Records(std::string& out, const Model& m, bool separator) {
    for (size_t i = 0; i < m.size(); i++) {
        const Face& f = m[i];
        NumberLine(out, (int)i);
        NumberLine(out, f.palette);
        for (const Corner& c : f.c) NumberLine(out, c.x), NumberLine(out, c.y), NumberLine(out, c.z);
        NumberLine(out, f.attr);
    }
    if (separator) Separator(out);
}

} // namespace

std::string BuildT3DData() {
    std::string out;
    Texels(out, FontSheet(0), 1022);
    Texels(out, FontSheet(1), 1022);
    Texels(out, ClockDial(), 1024);
    out += "pieces: pawn bishop rook king queen knight, then the clock case\n";
    Separator(out);
    const Model models[] = {PawnAsWritten(Pawn()), Bishop(), Rook(), King(), Queen(), Knight()};
    const size_t counts[] = {12, 16, 11, 16, 16, 27};
    for (int k = 0; k < 6; k++) {
        assert(models[k].size() == counts[k]);
        (void)counts;
        Records(out, models[k], true);
    }
    Records(out, ClockCase(), false);
    return out;
}
