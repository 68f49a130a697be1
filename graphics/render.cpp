/*
 * Projects the scene's faces and draws them back to front. RenderScene turns each active face's
 * corners about the camera into ViewCorners, gives the face a depth key from its mean corner,
 * culls it, and files its index in SortBuckets, marking the slot in SlotsInUse. It then walks the
 * slots from high to low, emptying each one and calling DrawFace. DrawFace near-clips the corners
 * with NearClip, projects them by Focal / z, and draws the face as a fill, a texture, a pickable
 * square or a label according to its attribute.
 */
#include "graphics/render.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "graphics/font.h"
#include "graphics/quad.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "graphics/trig.h"

namespace {

// Faces whose first corner lies within this distance of the camera on all three axes are turned at
// three times the usual coordinate scale, for finer view coordinates.
constexpr int32_t NearRange = 300;
// The depth that a corner behind the camera is moved to; corners count as in front from z = 50.
constexpr int32_t ClipZ = 49;
// Added to every key, so that faces with a mean depth down to a little below zero still land in
// slot 1 or above.
constexpr int32_t KeyOffset = 3000;
// A face is culled when its mean |x| or |y| exceeds its mean depth by this much or more.
constexpr int32_t CullMargin = 1700;
constexpr uint8_t LabelTexture = 15;
constexpr uint8_t LabelPalette = 186;

// One bit per bucket slot in use, so that drawing visits only the filled slots.
uint64_t SlotsInUse[(BucketSlots + 63) / 64];

// Fixed-point product sums wrap as the 32-bit arithmetic they stand for.
inline int32_t Wrap32(int64_t v) {
    return int32_t(v);
}

// Per-frame camera values shared by RenderScene and DrawFace: Q15 trig entries, the truncated
// camera position at scales 1 and 3, the sorting lift and the projection's focal length.
struct FrameConstants {
    int32_t CosW, SinW, CosP, SinP; // table entries of the yaw and pitch indices
    int32_t Cx, Cy, Cz, Cx3, Cy3, Cz3;
    int32_t Lift;
    int32_t Focal;
};

// Yaw, then pitch, of one camera-relative corner.
inline void TurnCorner(const FrameConstants& k, int32_t dx, int32_t dy, int32_t dz, int32_t& vx, int32_t& vy,
                       int32_t& vz) {
    // Yaw rotates in the x-z plane, then pitch rotates in the y-z plane using the yawed z. Entries
    // are Q15, so each sum is divided by 32768, truncating toward zero.
    int32_t x1 = Wrap32(int64_t(dx) * k.CosW + int64_t(dz) * k.SinW) / 32768;
    int32_t z1 = Wrap32(int64_t(dz) * k.CosW - int64_t(dx) * k.SinW) / 32768;
    vz = Wrap32(int64_t(z1) * k.CosP + int64_t(dy) * k.SinP) / 32768;
    vy = Wrap32(int64_t(dy) * k.CosP - int64_t(z1) * k.SinP) / 32768;
    vx = x1;
}

// Texture 15 holds the one label being drawn: its letter in the left cell or its digit in the right.
void PrepareLabelTexture(uint16_t attr) {
    // Both glyph areas are cleared first, so strokes of the previous label do not remain in this
    // one.
    uint16_t* t = Textures.TextureTable[LabelTexture];
    for (int r = 0; r <= 5; r++)
        for (int c = 1; c <= 4; c++) t[r * 32 + c] = 0;
    for (int r = 1; r <= 6; r++)
        for (int c = 27; c <= 30; c++) t[r * 32 + c] = 0;
    const bool letter = attr < AttrFirstRankLabel;
    // a .. h are glyph cells 0 .. 7 of sheet 0; 1 .. 8 are cells 6 .. 13 of sheet 1.
    const int cell = letter ? attr - AttrFirstFileLabel : 6 + (attr - AttrFirstRankLabel);
    const uint16_t* sheet = Textures.FontSheet[letter ? 0 : 1];
    const int originColumn = GlyphCellColumn(cell), originRow = GlyphCellRow(cell);
    const int toRow = letter ? 0 : 1, toColumn = letter ? 1 : 27;
    // Only the set pixels of the 6 x 4 glyph are written; the texture grid skips zero texels, so
    // the rest stays see-through.
    const uint16_t colour = GetPaletteColour(LabelPalette);
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 4; c++)
            if (sheet[(originRow + r) * 32 + originColumn + c] != 0)
                t[(toRow + r) * 32 + toColumn + c] = colour;
}

} // namespace

// Moves each corner with z below 50 onto z = 49 along its edge toward an in-front neighbour,
// preferring the deeper one. It reads the unclipped copies X, Y and Z, so that moving one corner
// does not change another corner's interpolation.
void NearClip(int32_t x[4], int32_t y[4], int32_t z[4]) {
    const int32_t X[4] = {x[0], x[1], x[2], x[3]}, Y[4] = {y[0], y[1], y[2], y[3]},
                  Z[4] = {z[0], z[1], z[2], z[3]};
    bool stranded[4] = {false, false, false, false};
    for (int k = 0; k < 4; k++) {
        if (Z[k] >= 50) continue;
        const int a = (k + 3) & 3, b = (k + 1) & 3; // the two neighbours
        const int lo = a < b ? a : b, hi = a < b ? b : a;
        const bool loFront = Z[lo] >= 50, hiFront = Z[hi] >= 50;
        int n = -1;
        if (loFront && hiFront)
            n = Z[lo] >= Z[hi] ? lo : hi;
        else if (loFront)
            n = lo;
        else if (hiFront)
            n = hi;
        if (n >= 0) {
            // Example: X[n] = 100, Z[n] = 150, X[k] = 300, Z[k] = -50 gives 200 x (49 - 150) /
            // (-200) = 101, so x = 201.
            x[k] = int32_t(X[n] + int64_t(X[k] - X[n]) * (ClipZ - Z[n]) / (Z[k] - Z[n]));
            y[k] = int32_t(Y[n] + int64_t(Y[k] - Y[n]) * (ClipZ - Z[n]) / (Z[k] - Z[n]));
        } else {
            // Both neighbours are behind, so this corner is placed in the second pass, after every
            // clippable corner has moved.
            stranded[k] = true;
        }
        // Every corner that was behind ends at z = 49, so the projection in DrawFace divides by at
        // least 49.
        z[k] = ClipZ;
    }
    for (int k = 0; k < 4; k++) {
        if (!stranded[k]) continue;
        const int a = (k + 3) & 3, b = (k + 1) & 3;
        const int lo = a < b ? a : b, hi = a < b ? b : a;
        // On a tie: corner 4 for corners 1 and 3, corner 1 for corners 2 and 4.
        int n;
        if (Z[lo] > Z[hi])
            n = lo;
        else if (Z[hi] > Z[lo])
            n = hi;
        else
            n = (k == 0 || k == 2) ? 3 : 0;
        // Takes the neighbour's position as the first pass left it, choosing the neighbour with
        // the greater original depth.
        x[k] = x[n];
        y[k] = y[n];
    }
}

namespace {

// Near-clipping works on local copies, so ViewCorners keep the unclipped values.
void DrawFace(int i, const FrameConstants& k) {
    const FaceTableArrays& f = Scene.Faces;
    int32_t x[4], y[4], z[4];
    bool behind = false;
    for (int c = 0; c < 4; c++) {
        x[c] = f.ViewCorners[3 * c][i];
        y[c] = f.ViewCorners[3 * c + 1][i];
        z[c] = f.ViewCorners[3 * c + 2][i];
        behind |= z[c] < 50;
    }
    if (behind) NearClip(x, y, z);
    int32_t sx[4], sy[4];
    for (int c = 0; c < 4; c++) {
        // Perspective divide: for example, x = 100 at z = 550 with Focal 550 lands at
        // ScreenCentreX + 100.
        sx[c] = x[c] * k.Focal / z[c] + Screen.ScreenCentreX;
        sy[c] = y[c] * k.Focal / z[c] + Screen.ScreenCentreY;
    }
    const uint16_t attr = f.DrawAttr[i];
    const int32_t colour = f.DrawColour[i];
    // The flat and raised-flat ranges are tested before the texture range, and an attribute that
    // matches no branch draws nothing.
    if (attr == AttrFlat || (attr >= AttrRaisedFlat && attr <= 201)) {
        FillQuad(sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], sx[3], sy[3], colour);
    } else if (attr <= 19) {
        // The attribute is the texture index, and the face colour is the background, which is
        // filled only when non-zero.
        DrawTexturedQuad(sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], sx[3], sy[3], colour, uint8_t(attr));
    } else if (attr >= AttrFirstSquare && attr < AttrRaisedFlat) {
        FillQuadAndPick(sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], sx[3], sy[3], colour);
        // Faces are drawn far to near, so the last square drawn over the mouse decides
        // PickedSquare.
        if (Screen.PickedSquare == 254) Screen.PickedSquare = uint8_t(attr - AttrFirstSquare);
    } else if (attr >= AttrFirstFileLabel && attr <= 245) {
        PrepareLabelTexture(attr);
        DrawLabelQuad(sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], sx[3], sy[3], colour, LabelTexture);
    }
}

} // namespace

// Turns (px, py) about (cx, cy) by table index a with Q15 entries, in the same form as the yaw in
// TurnCorner.
RotatedPoint RotatePoint(int32_t cx, int32_t cy, int32_t px, int32_t py, int32_t a) {
    assert(a >= 0 && a < TrigTableSize);
    const int64_t c = Trig.CosTable[a], s = Trig.SinTable[a];
    const int64_t dx = px - cx, dy = py - cy;
    return {cx + Wrap32(dx * c + dy * s) / 32768, cy + Wrap32(dy * c - dx * s) / 32768};
}

void RenderScene() {
    FaceTableArrays& f = Scene.Faces;
    const Camera& cam = Scene.View;
    FrameConstants k;
    // Angles become table indices at 64 per unit, truncated; for example, 1.5 gives 96.
    const int32_t P = int32_t(std::trunc(64 * cam.CameraPitch)), W = int32_t(std::trunc(64 * cam.CameraYaw));
    assert(P >= 0 && P < TrigTableSize && W >= 0 && W < TrigTableSize);
    k.CosW = Trig.CosTable[W];
    k.SinW = Trig.SinTable[W];
    k.CosP = Trig.CosTable[P];
    k.SinP = Trig.SinTable[P];
    k.Cx = int32_t(std::trunc(cam.CameraX));
    k.Cy = int32_t(std::trunc(cam.CameraY));
    k.Cz = int32_t(std::trunc(cam.CameraZ));
    k.Cx3 = int32_t(std::trunc(3 * cam.CameraX));
    k.Cy3 = int32_t(std::trunc(3 * cam.CameraY));
    k.Cz3 = int32_t(std::trunc(3 * cam.CameraZ));
    // How far below its place a face from AttrFirstSquare on is sorted.
    k.Lift = Scene.Perspective3D == 1 ? 40 : 200;
    // 550 x 1.28 gives 704 in the high-resolution mode, the same scale that FillUiQuad uses.
    k.Focal = Screen.HighResMode == 1 ? int32_t(550 * 1.28) : 550;

    int16_t* const buckets = Scene.SortBuckets;
    int16_t* const* world = f.World;
    int16_t* const* view = f.ViewCorners;

    for (int i = 0; i <= LastDrawnFace; i++) {
        // Faces whose first x is at or below ActiveLimit are skipped.
        if (world[0][i] <= ActiveLimit) continue;
        const uint16_t attr = f.FaceAttr[i];
        f.DrawAttr[i] = attr;
        f.DrawColour[i] = f.FaceColour[i];

        const bool nearFace = std::abs(world[2][i] - k.Cz) < NearRange &&
                              std::abs(world[0][i] - k.Cx) < NearRange &&
                              std::abs(world[1][i] - k.Cy) < NearRange;
        int32_t sumX = 0, sumY = 0, sumZ = 0;
        bool allBehind = true;
        for (int c = 0; c < 4; c++) {
            int32_t dx, dy, dz;
            if (nearFace) {
                // Triple scale here; the key divisor of 12 instead of 4 returns the mean to the
                // usual units, and x / z projection is unaffected by the scale.
                dx = 9 * world[3 * c][i] - 3 * k.Cx3;
                dy = 9 * world[3 * c + 1][i] - 3 * k.Cy3;
                dz = 9 * world[3 * c + 2][i] - 3 * k.Cz3;
            } else {
                dx = 3 * world[3 * c][i] - k.Cx3;
                dy = 3 * world[3 * c + 1][i] - k.Cy3;
                dz = 3 * world[3 * c + 2][i] - k.Cz3;
            }
            int32_t vx, vy, vz;
            TurnCorner(k, dx, dy, dz, vx, vy, vz);
            // Only the low 16 bits of each view coordinate are stored, and the sums use the stored
            // values.
            const int16_t sx = int16_t(vx), sy = int16_t(vy), sz = int16_t(vz);
            view[3 * c][i] = sx;
            view[3 * c + 1][i] = sy;
            view[3 * c + 2][i] = sz;
            sumX += sx;
            sumY += sy;
            sumZ += sz;
            allBehind &= sz <= ClipZ;
        }
        const int32_t div = nearFace ? 12 : 4;
        int32_t ax = std::abs(sumX) / div, ay = std::abs(sumY) / div, az = sumZ / div;
        // Example: a mean |x| of 10, a mean |y| of 20 and a depth of 500 give 10 + 20 + 1500 =
        // 1530, which becomes slot 4530 after KeyOffset.
        int32_t key = ax + ay + 3 * az;

        // The face keeps its own view corners for drawing; only the key comes from the lifted
        // copy, and allBehind still reflects the unlifted corners.
        if (attr >= AttrFirstSquare) {
            // Sorted as if it lay Lift units lower; the copy's corners go to the scratch face.
            sumX = sumY = sumZ = 0;
            for (int c = 0; c < 4; c++) {
                const int32_t dx = 3 * world[3 * c][i] - k.Cx3;
                const int32_t dy = 3 * (world[3 * c + 1][i] + k.Lift) - k.Cy3;
                const int32_t dz = 3 * world[3 * c + 2][i] - k.Cz3;
                int32_t vx, vy, vz;
                TurnCorner(k, dx, dy, dz, vx, vy, vz);
                const int16_t sx = int16_t(vx), sy = int16_t(vy), sz = int16_t(vz);
                view[3 * c][ScratchFace] = sx;
                view[3 * c + 1][ScratchFace] = sy;
                view[3 * c + 2][ScratchFace] = sz;
                sumX += sx;
                sumY += sy;
                sumZ += sz;
            }
            ax = std::abs(sumX) / 4;
            ay = std::abs(sumY) / 4;
            az = sumZ / 4;
            key = ax + ay + 3 * az;
        }

        // Culls faces lying wholly at or behind z = 49 and faces far off the view axis.
        if (allBehind || az + CullMargin <= ax || az + CullMargin <= ay) continue;
        key += KeyOffset;
        if (key < 1 || key > BucketLast - 1) continue;
        while (buckets[key] != EmptyBucket && key < BucketLast) key++;
        assert(key < BucketLast); // the last slot is never needed by the scenes placed
        buckets[key] = int16_t(i);
        SlotsInUse[key >> 6] |= uint64_t(1) << (key & 63);
    }

    // Slots 64000 down to 0; each is emptied as it is drawn.
    for (int w = BucketLast >> 6; w >= 0; w--)
        while (SlotsInUse[w] != 0) {
            // Takes the highest set bit first, so slots are drawn from the deepest key to the
            // nearest.
            const int bit = 63 - std::countl_zero(SlotsInUse[w]);
            SlotsInUse[w] &= ~(uint64_t(1) << bit);
            const int j = w * 64 + bit;
            const int16_t i = buckets[j];
            // Emptying the slot and its bit as each face is drawn leaves the buckets clear for the
            // next frame.
            buckets[j] = EmptyBucket;
            DrawFace(i, k);
        }
}
