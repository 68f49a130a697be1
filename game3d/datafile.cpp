/*
 * Loads the data file that fills the font sheets, textures and piece faces, and builds the board
 * scene in code. LoadDataFile reads the whole file and then takes sections in a fixed order: two
 * font sheets, texture 3, one skipped section, six piece models and a last block of eight records.
 * Most sections end with a separator line. LineReader tracks the position and line number and
 * keeps the message of the first failure in Error. Faces fill slots upward through
 * Scene.FaceCount, and after the last block two clock-button ranges are reserved.
 */
#include "game3d/datafile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "graphics/pieces.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "graphics/trig.h"

namespace {

// A line must equal this exactly once any carriage return is dropped, so trailing blanks make it a
// different line.
constexpr std::string_view Separator = "volgende";

// The file's lines: split on line feeds, one carriage return dropped per line.
struct LineReader {
    std::string Data;
    size_t Pos = 0;
    int LineNumber = 0;
    std::string Error;

    bool Next(std::string_view& line) {
        if (Pos >= Data.size()) {
            // A file ending in a line feed has no empty line after it: once the last line is read,
            // Pos reaches the size and the next call fails.
            Error = "the file ends early, after line " + std::to_string(LineNumber);
            return false;
        }
        size_t end = Data.find('\n', Pos);
        // A last line without a line feed is still read, and Pos then passes the size by one.
        if (end == std::string::npos) end = Data.size();
        line = std::string_view(Data).substr(Pos, end - Pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        Pos = end + 1;
        LineNumber++;
        return true;
    }

    // Whole lines up to and including the next separator.
    bool SkipToSeparator() {
        // The separator line itself is consumed. Running out first leaves the early-end error.
        std::string_view line;
        do {
            if (!Next(line)) return false;
        } while (line != Separator);
        return true;
    }

    // A decimal integer after optional blanks; the rest of the line is ignored.
    bool Number(int32_t& value) {
        // Example: "  -42 xyz" gives −42, while "+" or an empty line has no digits and fails.
        std::string_view line;
        if (!Next(line)) return false;
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
        bool negative = false;
        if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
        int64_t v = 0;
        size_t digits = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            // Once v passes INT32_MAX it stops growing, so it cannot overflow int64 and the range
            // test below rejects it.
            if (v <= INT32_MAX) v = v * 10 + (line[i] - '0');
            i++;
            digits++;
        }
        // Accepts −2147483648 through 2147483647. "2147483648" is refused, "-2147483648" is
        // accepted.
        if (digits == 0 || v > int64_t(INT32_MAX) + 1 || (!negative && v > INT32_MAX)) {
            Error = "line " + std::to_string(LineNumber) + " does not hold a number";
            return false;
        }
        value = int32_t(negative ? -v : v);
        return true;
    }

    // count texels, each the palette colour of its line's first character (an empty line: 0).
    bool Texels(uint16_t* texels, int count) {
        std::string_view line;
        for (int i = 0; i < count; i++) {
            if (!Next(line)) return false;
            // The first character's byte value is the palette index.
            texels[i] = line.empty() ? 0 : GetPaletteColour(uint8_t(line[0]));
        }
        return true;
    }

    // One face record of 15 number lines at Scene.FaceCount.
    bool Record(bool pawnRule) {
        // Layout: v[0] is not used, v[1] is the palette colour, v[2..13] are four corners of x, y,
        // z, and v[14] is the attribute. Corner k, axis a is v[2 + 3(k−1) + a], so corner 2's y is
        // v[6].
        int32_t v[15];
        for (auto& x : v)
            if (!Number(x)) return false;
        const int d = Scene.FaceCount;
        // Checked after the 15 lines are read, so a refused record has still consumed them.
        if (d > DynamicFirst - 1) {
            Error = "too many faces";
            return false;
        }
        Scene.Faces.FaceColour[d] = GetPaletteColour(uint8_t(v[1]));
        for (int k = 1; k <= 4; k++)
            for (int a = 0; a < 3; a++) {
                int32_t c = v[2 + 3 * (k - 1) + a];
                // Pawn y values below 10 are raised by 7, e.g. 3 becomes 10 and 9 becomes 16.
                if (pawnRule && a == 1 && c < 10) c += 7;
                FaceCorner(d, k, a) = int16_t(c);
            }
        Scene.Faces.FaceAttr[d] = uint16_t(v[14]);
        Scene.FaceCount = d + 1;
        return true;
    }
};

void SetFace(int slot, const int (&c)[4][3], uint8_t palette, uint16_t attr) {
    // FaceCorner numbers corners from 1, hence k + 1.
    for (int k = 0; k < 4; k++)
        for (int a = 0; a < 3; a++) FaceCorner(slot, k + 1, a) = int16_t(c[k][a]);
    Scene.Faces.FaceColour[slot] = GetPaletteColour(palette);
    Scene.Faces.FaceAttr[slot] = attr;
}

// Entry decides where the model's first face is recorded, so file order differs from entry order:
// pawn 0, knight 1, bishop 2, rook 3, queen 4, king 5.
struct ModelLoad {
    int Entry; // index into PieceModelStart
    int Records;
    bool Quarter; // completed by AddMirroredFaces, else by one mirror image per record
    long double ScaleX, ScaleY, ScaleZ;
    int ParkY;
};

// File order: pawn, bishop, rook, king, queen, knight.
const ModelLoad Models[6] = {
    {0, 12, true, 1, 1, 1, 150},          {2, 16, true, 1.2L, 1.2L, 1.2L, 160},
    {3, 11, true, 1.2L, 1.2L, 1.2L, 160}, {5, 16, true, 1.4L, 1.4L, 1.4L, 170},
    {4, 16, true, 1.4L, 1.6L, 1.4L, 180}, {1, 27, false, 1.2L, 1.2L, 1.2L, 160},
};

bool LoadModel(LineReader& in, const ModelLoad& m) {
    const int start = Scene.FaceCount;
    const bool pawn = m.Entry == 0;
    for (int r = 0; r < m.Records; r++)
        if (!in.Record(pawn)) return false;
    // Lines after the records, up to the separator, are skipped.
    if (!in.SkipToSeparator()) return false;
    if (pawn) {
        // Set before scaling, so with the pawn's scale 1 and park 150 each becomes −9 − 150 =
        // −159.
        FaceCorner(start + 10, 2, 1) = -9;
        FaceCorner(start + 10, 3, 1) = -9;
        FaceCorner(start + 11, 1, 1) = -9;
        FaceCorner(start + 11, 2, 1) = -9;
    }
    if (m.Quarter) {
        AddMirroredFaces(start, m.Records - 1);
    } else {
        const uint16_t two = GetPaletteColour(2);
        // Each record gets a copy with x negated, the same y, z and attribute, and its colour
        // value lowered by palette colour 2's value. The knight's 27 records become 54 faces.
        for (int r = 0; r < m.Records; r++) {
            const int t = start + r, d = Scene.FaceCount;
            for (int k = 1; k <= 4; k++) {
                FaceCorner(d, k, 0) = int16_t(-FaceCorner(t, k, 0));
                FaceCorner(d, k, 1) = FaceCorner(t, k, 1);
                FaceCorner(d, k, 2) = FaceCorner(t, k, 2);
            }
            Scene.Faces.FaceAttr[d] = Scene.Faces.FaceAttr[t];
            Scene.Faces.FaceColour[d] = uint16_t(Scene.Faces.FaceColour[t] - two);
            Scene.FaceCount = d + 1;
        }
    }
    const long double scale[3] = {m.ScaleX, m.ScaleY, m.ScaleZ};
    // Covers the mirrored faces too. Truncation goes toward zero: with scale 1.2, −7 gives −8 and
    // 35 gives 42. Then x moves by TemplateOffset and y by ParkY.
    for (int i = start; i < Scene.FaceCount; i++)
        for (int k = 1; k <= 4; k++) {
            for (int a = 0; a < 3; a++)
                FaceCorner(i, k, a) = int16_t(int32_t(std::trunc(FaceCorner(i, k, a) * scale[a])));
            FaceCorner(i, k, 0) = int16_t(FaceCorner(i, k, 0) - TemplateOffset);
            FaceCorner(i, k, 1) = int16_t(FaceCorner(i, k, 1) - m.ParkY);
        }
    // Recorded only after the whole model has loaded.
    Scene.PieceModelStart[m.Entry] = start;
    return true;
}

bool LoadLastBlock(LineReader& in) {
    const int start = Scene.FaceCount;
    for (int r = 0; r < 8; r++)
        if (!in.Record(false)) return false;
    // Faces 2 and 3 get AttrRaisedFlat whatever the file gave, and MarkerFaces points at the first
    // of them.
    Scene.Faces.FaceAttr[start + 2] = AttrRaisedFlat;
    Scene.Faces.FaceAttr[start + 3] = AttrRaisedFlat;
    Scene.MarkerFaces = start + 2;
    // These eight faces are shifted but not scaled.
    for (int i = start; i < start + 8; i++)
        for (int k = 1; k <= 4; k++) {
            FaceCorner(i, k, 0) = int16_t(FaceCorner(i, k, 0) + 30);
            FaceCorner(i, k, 1) = int16_t(FaceCorner(i, k, 1) - 82);
        }
    return true;
}

} // namespace

// Fills 140 slots: 64 squares, 32 border faces, 4 corner tiles and 40 side strips. LoadDataFile
// relies on this count.
void BuildStaticScene() {
    Scene.FaceCount = 0;
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++) {
            const int x = 100 * i, z = 100 * j;
            const int c[4][3] = {{x + 100, -100, z + 100},
                                 {x + 200, -100, z + 100},
                                 {x + 200, -100, z + 200},
                                 {x + 100, -100, z + 200}};
            // Square (i, j) has colour 15 when i + j is odd, else 2, and attribute AttrFirstSquare
            // + 8j + i. Example: (1, 0) gives colour 15 and AttrFirstSquare + 1.
            SetFace(8 * i + j, c, (i + j) % 2 == 1 ? 15 : 2, uint16_t(AttrFirstSquare + 8 * j + i));
        }
    int slot = 64;
    for (int i = 0; i < 8; i++) {
        const int a = 100 * i;
        const int f1[4][3] = {
            {a + 100, -100, 100}, {a + 200, -100, 100}, {a + 200, -100, 0}, {a + 100, -100, 0}};
        const int f2[4][3] = {
            {900 - a, -100, 900}, {800 - a, -100, 900}, {800 - a, -100, 1000}, {900 - a, -100, 1000}};
        const int r1[4][3] = {
            {0, -100, a + 200}, {100, -100, a + 200}, {100, -100, a + 100}, {0, -100, a + 100}};
        const int r2[4][3] = {
            {1000, -100, a + 100}, {900, -100, a + 100}, {900, -100, a + 200}, {1000, -100, a + 200}};
        // The two z edges run in opposite x directions (attributes 237 − i and 230 + i). Both x
        // edges take 245 − i.
        SetFace(slot++, f1, 189, uint16_t(237 - i));
        SetFace(slot++, f2, 189, uint16_t(230 + i));
        SetFace(slot++, r1, 189, uint16_t(245 - i));
        SetFace(slot++, r2, 189, uint16_t(245 - i));
    }
    const int corners[4][2] = {{0, 0}, {900, 0}, {0, 900}, {900, 900}};
    for (const auto& p : corners) {
        const int x = p[0], z = p[1];
        const int c[4][3] = {{x, -100, z}, {x + 100, -100, z}, {x + 100, -100, z + 100}, {x, -100, z + 100}};
        SetFace(slot++, c, 189, 200);
    }
    // Ten 100-wide upright strips per edge, from y −100 up to −82.
    for (int i = 0; i < 10; i++) {
        const int a = 100 * i;
        const int s1[4][3] = {{a, -82, 0}, {a + 100, -82, 0}, {a + 100, -100, 0}, {a, -100, 0}};
        const int s2[4][3] = {{a, -82, 1000}, {a + 100, -82, 1000}, {a + 100, -100, 1000}, {a, -100, 1000}};
        const int s3[4][3] = {{0, -82, a}, {0, -82, a + 100}, {0, -100, a + 100}, {0, -100, a}};
        const int s4[4][3] = {{1000, -82, a}, {1000, -82, a + 100}, {1000, -100, a + 100}, {1000, -100, a}};
        SetFace(slot++, s1, 187, 200);
        SetFace(slot++, s2, 187, 200);
        SetFace(slot++, s3, 188, 200);
        SetFace(slot++, s4, 188, 200);
    }
    Scene.FaceCount = slot;
}

void BuildCrossTexture() {
    uint16_t* t = Textures.TextureTable[5];
    for (int i = 0; i < TextureTexels; i++) t[i] = 0;
    const uint16_t colour = GetPaletteColour(28);
    // Rows are 32 texels wide, so row 15, columns 1..30, and column 15, rows 1..30, form the
    // cross.
    for (int c = 1; c <= 30; c++) t[15 * 32 + c] = colour;
    for (int r = 1; r <= 30; r++) t[r * 32 + 15] = colour;
}

void ClearLabelTexture() {
    uint16_t* t = Textures.TextureTable[15];
    for (int i = 0; i < TextureTexels; i++) t[i] = 0;
}

bool LoadDataFile(const char* path, std::string& error) {
    LineReader in;
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            error = std::string("cannot open ") + path;
            return false;
        }
        in.Data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad()) {
            error = std::string("cannot read ") + path;
            return false;
        }
    }
    // Each font sheet takes 1022 texel lines and texture 3 takes 1024. The && chain stops at the
    // first failure.
    bool ok = in.Texels(Textures.FontSheet[0], 1022) && in.SkipToSeparator() &&
              in.Texels(Textures.FontSheet[1], 1022) && in.SkipToSeparator();
    if (ok) {
        // The scene is built and the label texture cleared between the font sheets and texture 3.
        BuildStaticScene();
        ClearLabelTexture();
        ok = in.Texels(Textures.TextureTable[3], 1024) && in.SkipToSeparator();
    }
    if (ok) {
        BuildCrossTexture();
        // The section after texture 3 is skipped whole.
        ok = in.SkipToSeparator();
    }
    if (ok) {
        // Equals the count BuildStaticScene leaves, so models follow the board faces directly. The
        // loop stops at the first model that fails.
        Scene.FaceCount = 140;
        for (const ModelLoad& m : Models)
            if (!(ok = LoadModel(in, m))) break;
    }
    if (ok) ok = LoadLastBlock(in);
    if (!ok) {
        // Whatever loaded before the failure stays in the store.
        error = std::string(path) + ": " + in.Error;
        return false;
    }
    // These ranges are reserved here but not filled; SurroundingsStart follows them.
    Scene.ClockButtonSlots[0] = Scene.FaceCount;
    Scene.FaceCount += ClockButtonFaces;
    Scene.ClockButtonSlots[1] = Scene.FaceCount;
    Scene.FaceCount += ClockButtonFaces;
    Scene.SurroundingsStart = Scene.FaceCount;
    return true;
}

void PrepareSceneStore() {
    AllocSceneStore();
    AllocTextures();
    FillTrigTables();
    BuildPalette();
    ClearFaces();
    ClearSortBuckets();
}

void LoadDataFileOrStop(const char* path) {
    std::string error;
    if (LoadDataFile(path, error)) return;
    // Any load error ends the program with status 2.
    std::fprintf(stderr, "Runtime error: %s\n", error.c_str());
    std::exit(2);
}
