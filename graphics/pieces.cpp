/*
 * Builds the dynamic faces in Scene.Faces that show the pieces, the captured pieces and the two
 * clock buttons. BuildPieceFaces clears the dynamic range and resets PieceFaceCursor. For each
 * occupied square, PlacePieceModel appends a scaled, moved and tinted copy of a model's template
 * faces at that cursor. Captured pieces are placed next, if enabled, and the clock buttons are
 * written last into their fixed slots. AddMirroredFaces appends instead at FaceCount, below the
 * dynamic range, turning template faces into three mirrored copies.
 */
#include "graphics/pieces.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "graphics/scene.h"
#include "graphics/surface.h"

PieceDisplayState Pieces;

PieceDisplayState::PieceDisplayState() {
    // Every board and capture list starts out as EmptyPiece.
    std::memset(DisplayBoard, EmptyPiece, sizeof DisplayBoard);
    std::memset(CapturedByUser, EmptyPiece, sizeof CapturedByUser);
    std::memset(CapturedByComputer, EmptyPiece, sizeof CapturedByComputer);
}

namespace {

// The scale expressions give the placements the game has always had only in extended precision.
inline int32_t Trunc(long double v) {
    return int32_t(std::trunc(v));
}

void CopyFace(int from, int to) {
    FaceTableArrays& f = Scene.Faces;
    // Copies every coordinate array of the face, along with its colour and attribute.
    for (auto& a : f.World) a[to] = a[from];
    f.FaceColour[to] = f.FaceColour[from];
    f.FaceAttr[to] = f.FaceAttr[from];
}

// One button face at slot d: corners (x, y, z) 1 .. 4.
void SetButtonFace(int d, const int32_t (&c)[4][3], uint16_t colour) {
    for (int k = 0; k < 4; k++)
        for (int a = 0; a < 3; a++) FaceCorner(d, k + 1, a) = int16_t(c[k][a]);
    Scene.Faces.FaceColour[d] = colour;
    Scene.Faces.FaceAttr[d] = AttrFlat;
}

// Button b (0 or 1) with press offset h; button 2 lies mirrored about z = 500.
void BuildClockButton(int b, int32_t h) {
    static const int32_t Base[6][4][3] = {
        {{1180, -240, 425}, {1187, -240, 425}, {1185, -240, 430}, {1180, -240, 425}},
        {{1180, -240, 425}, {1185, -240, 430}, {1180, -240, 432}, {1180, -240, 425}},
        {{1185, -240, 430}, {1187, -240, 425}, {1187, -238, 425}, {1185, -238, 430}},
        {{1180, -240, 432}, {1185, -240, 430}, {1185, -238, 430}, {1180, -238, 432}},
        {{1182, -238, 427}, {1183, -238, 425}, {1183, -222, 425}, {1182, -222, 427}},
        {{1180, -238, 428}, {1182, -238, 427}, {1182, -222, 427}, {1180, -222, 428}},
    };
    static const uint8_t BasePalette[6] = {28, 27, 26, 25, 24, 23};
    // The stems' lower ends (-222) stay where they are; every other Y moves with the press.
    auto y = [&](int32_t v) { return v == -222 ? v : v + h; };
    // Z about which the mirrored copies are reflected: 850 for button 0, 1150 for button 1.
    const int32_t mirrorZ = b == 0 ? 850 : 1150;
    const int first = Scene.ClockButtonSlots[b];
    const uint16_t two = GetPaletteColour(2), four = GetPaletteColour(4);
    int32_t face[6][4][3];
    for (int f = 0; f < 6; f++) {
        for (int k = 0; k < 4; k++) {
            face[f][k][0] = Base[f][k][0];
            face[f][k][1] = y(Base[f][k][1]);
            // Button 1 is reflected through z = 500, so 425 becomes 575.
            face[f][k][2] = b == 0 ? Base[f][k][2] : 1000 - Base[f][k][2];
        }
        SetButtonFace(first + f, face[f], GetPaletteColour(BasePalette[f]));
    }
    // Six base faces plus three copies of each gives 24 faces per button. The assert below holds
    // only when ClockButtonFaces is 24.
    int d = first + 6;
    for (int f = 0; f < 6; f++) {
        const uint16_t colour = GetPaletteColour(BasePalette[f]);
        int32_t a[4][3], bb[4][3], c[4][3];
        for (int k = 0; k < 4; k++) {
            // Copy a is reflected across x = 1180 (2360 - x, so 1187 becomes 1173), copy c across
            // mirrorZ, and copy bb across both. The copies are darkened by subtracting palette
            // colour 2 or 4.
            a[k][0] = 2360 - face[f][k][0], a[k][1] = face[f][k][1], a[k][2] = face[f][k][2];
            bb[k][0] = 2360 - face[f][k][0], bb[k][1] = face[f][k][1], bb[k][2] = mirrorZ - face[f][k][2];
            c[k][0] = face[f][k][0], c[k][1] = face[f][k][1], c[k][2] = mirrorZ - face[f][k][2];
        }
        SetButtonFace(d++, a, uint16_t(colour - two));
        SetButtonFace(d++, bb, uint16_t(colour - four));
        SetButtonFace(d++, c, uint16_t(colour - two));
    }
    assert(d == first + ClockButtonFaces);
}

// The captured pieces of one list in two rows beside the board.
void PlaceCaptured(const uint8_t* list, int32_t count, bool byUser, int32_t base) {
    const long double s = Pieces.PieceScale;
    const bool white = Pieces.PlaySide == 0, flat = Scene.Perspective3D == 0;
    int32_t k = 0, p = 0;
    // Reads entries 0..count inclusive, capped at 65. Entries outside the list's piece range are
    // skipped and do not move the pen.
    for (int32_t i = 0; i <= count && i < 65; i++) {
        const uint8_t code = list[i];
        int model;
        if (byUser && code >= 1 && code <= 6)
            model = code - 1;
        else if (!byUser && code >= 11 && code <= 16)
            model = code - 11;
        else
            continue;
        // Pieces the user captured belong to the opposite side.
        const uint8_t side = byUser ? 1 - Pieces.PlaySide : Pieces.PlaySide;
        // What the user took lies on the user's side (z 870 when the user plays white).
        const bool far = byUser == white;
        int32_t cx, cz;
        if (model != 0) {
            // Model 0 sits in its own row, 50 apart; the other models are 60 apart. Example: with
            // a scale of 1, the third non-zero model goes to cx 1170 + 120 = 1290.
            cx = 1170 + Trunc(k * s * 60);
            cz = flat ? (far ? 940 : 60) : (far ? 870 : 130);
            k++;
        } else {
            cx = 1170 + Trunc(p * s * 50);
            cz = far ? 870 - Trunc(s * 60) : 130 + Trunc(s * 60);
            p++;
        }
        // n is one less than the face count, because PlacePieceModel's loop includes its upper
        // bound.
        PlacePieceModel(Scene.PieceModelStart[model], PieceFaceCounts[model] - 1, side, cx, cz, base);
    }
}

} // namespace

// The lift that puts a piece's base on the board. It grows with the scale and is truncated toward
// zero.
int32_t PieceBaseHeight(double scale) {
    return Trunc(((long double)scale * 1.2L - 1) * 100);
}

void PlacePieceModel(int32_t start, int32_t n, uint8_t side, int32_t cx, int32_t cz, int32_t base) {
    FaceTableArrays& f = Scene.Faces;
    const long double s = Pieces.PieceScale;
    // For side 0, model 1's faces are reflected in z about the square's centre.
    const bool knightTurned = start == Scene.PieceModelStart[1] && side == 0;
    const bool flipped = Pieces.PlaySide == 0 && Pieces.Flip2DBoard == 1;
    uint16_t tint;
    // The tint is added to each template colour. Side 0 adds palette 180 or nothing. Side 1
    // subtracts palette 17 or 12, through unsigned wraparound.
    if (side == 0)
        tint = Pieces.WhitePieceStyle == 0 ? GetPaletteColour(180) : 0;
    else
        tint = uint16_t(-(Pieces.BlackPieceStyle == 0 ? GetPaletteColour(17) : GetPaletteColour(12)));
    for (int32_t j = 0; j <= n; j++) {
        const int t = start + j, d = Scene.PieceFaceCursor;
        assert(d >= DynamicFirst && d < DynamicLast); // 64 pieces stay far below face 6999
        for (int k = 1; k <= 4; k++) {
            const int32_t X = FaceCorner(t, k, 0) + TemplateOffset, Y = FaceCorner(t, k, 1),
                          Z = FaceCorner(t, k, 2);
            int32_t x, y, z;
            // In 3D, Y is scaled by an extra 1.2 and raised by base. In the flat view the axes
            // swap, the height lands on Z, and the flip mirrors it across cz - 145.
            if (Scene.Perspective3D == 1) {
                x = Trunc(s * X) + cx;
                y = Trunc(s * 1.2L * Y) + base;
                z = Trunc(s * Z) + cz;
                if (knightTurned) z = cz - (z - cz);
            } else {
                // Laid flat, its height along Z.
                x = Trunc(s * Z) + cx;
                y = Trunc(s * X) - 105;
                z = flipped ? (cz - 145) - (Trunc(s * 1.2L * Y) + base)
                            : Trunc(s * 1.2L * Y) + base + cz + 145;
            }
            FaceCorner(d, k, 0) = int16_t(x);
            FaceCorner(d, k, 1) = int16_t(y);
            FaceCorner(d, k, 2) = int16_t(z);
        }
        f.FaceColour[d] = uint16_t(f.FaceColour[t] + tint);
        f.FaceAttr[d] = f.FaceAttr[t];
        // Each placed face takes the next cursor slot, so the order of the calls sets the slot
        // order.
        Scene.PieceFaceCursor = d + 1;
    }
}

void AddMirroredFaces(int32_t start, int32_t n) {
    FaceTableArrays& f = Scene.Faces;
    const uint16_t two = GetPaletteColour(2), four = GetPaletteColour(4);
    // Adds n + 1 faces, each as three copies: copy 0 negates x, copy 1 negates x and z, copy 2
    // negates z. Copy 1 is darkened by palette 4, the others by palette 2.
    for (int32_t j = 0; j <= n; j++) {
        const int t = start + j;
        for (int copy = 0; copy < 3; copy++) {
            const int d = Scene.FaceCount;
            assert(d >= 0 && d < DynamicFirst);
            CopyFace(t, d);
            for (int k = 1; k <= 4; k++) {
                if (copy < 2) FaceCorner(d, k, 0) = int16_t(-FaceCorner(t, k, 0));
                if (copy > 0) FaceCorner(d, k, 2) = int16_t(-FaceCorner(t, k, 2));
            }
            f.FaceColour[d] = uint16_t(f.FaceColour[t] - (copy == 1 ? four : two));
            Scene.FaceCount = d + 1;
        }
    }
}

void BuildPieceFaces() {
    ClearFaceRange(DynamicFirst, DynamicLast);
    Scene.PieceFaceCursor = DynamicFirst;
    int32_t base = PieceBaseHeight(Pieces.PieceScale);
    const uint8_t user = Pieces.PlaySide, computer = 1 - Pieces.PlaySide;
    // Square s is file s % 8 and row s / 8. Codes 11..16 are the user's pieces and 1..6 the
    // computer's; any other code is skipped.
    for (int s = 0; s < 64; s++) {
        const uint8_t code = Pieces.DisplayBoard[s];
        int model;
        uint8_t side;
        if (code >= 11 && code <= 16)
            model = code - 11, side = user;
        else if (code >= 1 && code <= 6)
            model = code - 1, side = computer;
        else
            continue;
        const int32_t file = s % 8, row = s / 8;
        // Example: s = 9 is file 1, row 1. It lands at (750, 250) when PlaySide is 0 and at (250,
        // 750) otherwise.
        const int32_t cx = Pieces.PlaySide == 0 ? 850 - 100 * file : 150 + 100 * file;
        const int32_t cz = Pieces.PlaySide == 0 ? 150 + 100 * row : 850 - 100 * row;
        PlacePieceModel(Scene.PieceModelStart[model], PieceFaceCounts[model] - 1, side, cx, cz, base);
    }
    if (Pieces.CapturedNextToBoard == 1) {
        // Captured pieces sit 18 units higher than those on the board.
        base += 18;
        PlaceCaptured(Pieces.CapturedByUser, Pieces.CapturedByUserCount, true, base);
        PlaceCaptured(Pieces.CapturedByComputer, Pieces.CapturedByComputerCount, false, base);
    }
    const uint8_t turn = GetTurnState();
    int32_t h1, h2;
    // Turn state 2 holds both buttons at 6. Otherwise one button is down at 11 and the other at 0,
    // chosen by PlaySide and the turn.
    if (turn == 2) {
        h1 = h2 = 6;
    } else {
        const bool firstPressed = (Pieces.PlaySide == 0 && turn == 1) || (Pieces.PlaySide == 1 && turn == 0);
        h1 = firstPressed ? 11 : 0;
        h2 = firstPressed ? 0 : 11;
    }
    BuildClockButton(0, h1);
    BuildClockButton(1, h2);
}
