// The renderer on tiny scenes whose view corners, keys and draw order are worked out by hand.
#include "graphics/render.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "graphics/trig.h"
#include "tests/scene/scene_util.h"

namespace {

struct RenderTest : SceneFixture {
    void SetUp() override {
        SceneFixture::SetUp();
        ClearFaces();
        Scene.View = Camera{};
    }
    // A face of four corners (x, y, z).
    static void Face(int i, const int (&c)[4][3], uint16_t colour, uint16_t attr = AttrFlat) {
        for (int k = 0; k < 4; k++)
            for (int a = 0; a < 3; a++) FaceCorner(i, k + 1, a) = int16_t(c[k][a]);
        Scene.Faces.FaceColour[i] = colour;
        Scene.Faces.FaceAttr[i] = attr;
    }
    // A square facing the camera at the origin (yaw 0, pitch 0) at depth z.
    static void FacingSquare(int i, int half, int z, uint16_t colour, uint16_t attr = AttrFlat) {
        Face(i, {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}}, colour, attr);
    }
    int View(int axis, int corner, int face) const {
        return Scene.Faces.ViewCorners[3 * (corner - 1) + axis][face];
    }
    uint16_t Centre() const { return At(Screen.ScreenCentreX, Screen.ScreenCentreY); }
};

TEST_F(RenderTest, RotatePointTruncatesTowardZero) {
    struct Case {
        int cx, cy, px, py, a, x, y;
    } cases[] = {
        {0, 0, 1000, 0, 0, 999, 0},    // 0 degrees: 1000 x 32767 / 32768
        {0, 0, -1000, 0, 0, -999, 0},  // toward zero, not down
        {0, 0, 1000, 0, 5760, 0, 999}, // index 5760 reads cos 90 = 0 and -sin 90
        {0, 0, 0, 1000, 5760, -999, 0}, {10, 20, 1010, 20, 5760, 10, 1019}, // about (10, 20)
        {0, 0, 1000, 0, 23040, 999, 0},                                     // 360 degrees
    };
    for (const Case& c : cases) {
        RotatedPoint p = RotatePoint(c.cx, c.cy, c.px, c.py, c.a);
        EXPECT_EQ(p.X, c.x) << c.a << " " << c.px << "," << c.py;
        EXPECT_EQ(p.Y, c.y) << c.a << " " << c.px << "," << c.py;
    }
    EXPECT_NEAR(CosDeg(0), 1, 1e-4);
    EXPECT_NEAR(SinDeg(90), 1, 1e-4);
    EXPECT_NEAR(CosDeg(180), -1, 1e-4);
}

TEST_F(RenderTest, ViewCornersOfFarAndNearFaces) {
    // Far: three times the world unit, two rotations of 32767 / 32768 each.
    Face(0, {{100, 50, 1000}, {-100, 50, 1000}, {-100, -50, 1000}, {100, -50, 1000}}, 1);
    // Yaw 90 looks along +X.
    RenderAt(-1, -1);
    EXPECT_EQ(View(0, 1, 0), 299);
    EXPECT_EQ(View(1, 1, 0), 149);
    EXPECT_EQ(View(2, 1, 0), 2998);
    EXPECT_EQ(View(0, 2, 0), -299);
    // Near (corner 1 within 300 on every axis): nine times the world unit.
    Face(1, {{10, 0, 100}, {-10, 0, 100}, {-10, 0, 100}, {10, 0, 100}}, 1);
    RenderAt(-1, -1);
    EXPECT_EQ(View(0, 1, 1), 89);  // 90 x 32767 / 32768
    EXPECT_EQ(View(2, 1, 1), 898); // 900, turned twice
    Scene.View.CameraYaw = 90;
    Face(2, {{1000, 0, 100}, {1000, 0, -100}, {1000, 10, -100}, {1000, 10, 100}}, 1);
    RenderAt(-1, -1);
    EXPECT_EQ(View(0, 1, 2), -299);
    EXPECT_EQ(View(2, 1, 2), 2998);
}

TEST_F(RenderTest, ProjectionAtBothScreenSizes) {
    // View x from -299 to 299 at z'' 2998: 299 x 550 / 2998 = 54.8 and 299 x 704 / 2998 = 70.2.
    struct Case {
        int width, left, right;
    } cases[] = {{800, 399 - 54, 399 + 54 + 1}, {1024, 511 - 70, 511 + 70 + 1}};
    for (const Case& c : cases) {
        OpenFrame(c.width);
        Face(0, {{100, 50, 1000}, {-100, 50, 1000}, {-100, -50, 1000}, {100, -50, 1000}}, 0x5555);
        RenderAt(-1, -1);
        const int y = Screen.ScreenCentreY;
        EXPECT_EQ(At(c.left - 1, y), 0) << c.width;
        EXPECT_EQ(At(c.left, y), 0x5555) << c.width;
        EXPECT_EQ(At(c.right, y), 0x5555) << c.width;
        EXPECT_EQ(At(c.right + 1, y), 0) << c.width;
    }
}

TEST_F(RenderTest, RaisedFacesSortAsIfLower) {
    // Top view: camera 1000 above the plane Y = 0, looking down.
    Scene.View = {0, -1000, 0, 270, 0, 0};
    const int c[4][3] = {{100, 0, 100}, {-100, 0, 100}, {-100, 0, -100}, {100, 0, -100}};
    Face(0, c, 0x1111, AttrFirstSquare);
    Face(1, c, 0x2222, AttrFlat);
    RenderAt(-1, -1);
    EXPECT_EQ(View(2, 1, 0), 2999);
    EXPECT_EQ(View(1, 1, 0), -298);
    EXPECT_EQ(View(2, 1, ScratchFace), 3119); // the copy 40 lower
    // Equal geometry, but the square sorts further away and is drawn first.
    EXPECT_EQ(Centre(), 0x2222);
    // In the 2D view the lift is 200.
    Scene.Perspective3D = 0;
    RenderAt(-1, -1);
    EXPECT_EQ(View(2, 1, ScratchFace), 3599);
}

TEST_F(RenderTest, EqualKeysDrawTheLowerFaceLast) {
    for (uint16_t first : {0x1111, 0x2222}) {
        const uint16_t second = first == 0x1111 ? 0x2222 : 0x1111;
        FacingSquare(3, 500, 1000, first);
        FacingSquare(4, 500, 1000, second);
        RenderAt(-1, -1);
        EXPECT_EQ(Centre(), first);
        EXPECT_TRUE(BucketsEmpty());
    }
}

TEST_F(RenderTest, KeysAndDepthsOutsideTheRangeAreNotDrawn) {
    struct Case {
        int half, z;
        bool drawn;
    } cases[] = {
        {2000, 6778, true},  // z'' 20332: key 3 x 20332 + 3000 = 63996
        {2000, 6779, false}, // z'' 20335: key 64005
        {5, 6, true},        // near: z'' 52
        {5, 5, false},       // near: every z'' is 43, behind the plane
    };
    for (const Case& c : cases) {
        ClearFaces();
        FacingSquare(0, c.half, c.z, 0x3333);
        RenderAt(-1, -1);
        EXPECT_EQ(Centre() == 0x3333, c.drawn) << c.z;
    }
}

TEST_F(RenderTest, AttributesChooseHowAFaceIsDrawn) {
    struct Case {
        uint16_t attr;
        bool drawn;
    } cases[] = {{0, true},    {1, true},   {19, true},  {20, false},  {50, false},    {99, false},
                 {100, true},  {163, true}, {164, true}, {201, true},  {202, false},   {210, false},
                 {229, false}, {230, true}, {245, true}, {246, false}, {0xffff, false}};
    for (const Case& c : cases) {
        FacingSquare(0, 500, 1000, 0x4444, c.attr);
        std::fill(Frame.begin(), Frame.end(), 0);
        RenderAt(-1, -1);
        EXPECT_EQ(Centre() == 0x4444, c.drawn) << c.attr;
        // Transformed and sorted in any case.
        EXPECT_EQ(View(2, 1, 0), 2998) << c.attr;
        Scene.Faces.ViewCorners[2][0] = 0;
    }
}

TEST_F(RenderTest, ActiveFacesHaveX1AboveMinus28000) {
    for (int x1 : {-28000, -27999}) {
        ClearFaces();
        Face(0, {{x1, 0, 1000}, {100, 0, 1000}, {100, 10, 1000}, {0, 10, 1000}}, 1);
        Scene.Faces.ViewCorners[2][0] = 1234;
        RenderAt(-1, -1);
        EXPECT_EQ(View(2, 1, 0) != 1234, x1 == -27999) << x1;
    }
}

TEST_F(RenderTest, LabelsArePreparedInTexture15) {
    struct Case {
        uint16_t attr;
        int sheet, cell, row, column; // glyph source and the cell's place in the texture
    } cases[] = {{230, 0, 0, 0, 1}, {237, 0, 7, 0, 1}, {238, 1, 6, 1, 27}, {245, 1, 13, 1, 27}};
    for (const Case& c : cases) {
        uint16_t* t = Textures.TextureTable[15];
        std::fill(t, t + 1024, 0x7777);
        FacingSquare(0, 500, 1000, 0, c.attr);
        RenderAt(-1, -1);
        const uint16_t* sheet = Textures.FontSheet[c.sheet];
        const int originColumn = 1 + 6 * (c.cell / 4), originRow = 1 + 7 * (c.cell % 4);
        int set = 0;
        for (int r = 0; r < 6; r++)
            for (int k = 0; k < 4; k++) {
                const bool on = sheet[(originRow + r) * 32 + originColumn + k] != 0;
                set += on;
                EXPECT_EQ(t[(c.row + r) * 32 + c.column + k], on ? GetPaletteColour(186) : 0) << c.attr;
            }
        EXPECT_GT(set, 0) << c.attr;
        // The other cell is cleared, the rest of the texture is left alone.
        const int otherRow = c.row == 0 ? 1 : 0, otherColumn = c.column == 1 ? 27 : 1;
        for (int r = 0; r < 6; r++)
            for (int k = 0; k < 4; k++) EXPECT_EQ(t[(otherRow + r) * 32 + otherColumn + k], 0) << c.attr;
        EXPECT_EQ(t[31 * 32 + 31], 0x7777);
    }
}

TEST(NearClip, OneCornerBehindSlidesTowardTheNearerNeighbour) {
    struct Case {
        int z[4];
        int x1, y1;
    } cases[] = {
        {{20, 100, 200, 150}, 0, 23}, // corner 4 has the larger z: 100 - 10100 / 130
        {{20, 150, 200, 150}, 23, 0}, // a tie takes corner 2
        {{20, 150, 200, 100}, 23, 0},
    };
    for (const Case& c : cases) {
        int x[4] = {0, 100, 100, 0}, y[4] = {0, 0, 100, 100}, z[4] = {c.z[0], c.z[1], c.z[2], c.z[3]};
        NearClip(x, y, z);
        EXPECT_EQ(x[0], c.x1);
        EXPECT_EQ(y[0], c.y1);
        EXPECT_EQ(z[0], 49);
        for (int k = 1; k < 4; k++) {
            EXPECT_EQ(x[k], k == 3 ? 0 : 100);
            EXPECT_EQ(z[k], c.z[k]);
        }
    }
}

TEST(NearClip, OnlyOneCornerInFrontGivesATriangle) {
    struct Case {
        int z[4];
        int x1, y1;
    } cases[] = {
        {{20, 30, 200, 40}, 6, 100},  // corner 1 follows corner 4, whose z was larger
        {{20, 40, 200, 30}, 100, 6},  // ... or corner 2
        {{20, 30, 200, 30}, 12, 100}, // a tie takes corner 4
    };
    for (const Case& c : cases) {
        int x[4] = {0, 100, 100, 0}, y[4] = {0, 0, 100, 100}, z[4] = {c.z[0], c.z[1], c.z[2], c.z[3]};
        NearClip(x, y, z);
        EXPECT_EQ(z[0], 49);
        EXPECT_EQ(z[1], 49);
        EXPECT_EQ(z[2], 200);
        EXPECT_EQ(z[3], 49);
        EXPECT_EQ(x[0], c.x1) << c.z[1] << c.z[3];
        EXPECT_EQ(y[0], c.y1) << c.z[1] << c.z[3];
    }
}

} // namespace
