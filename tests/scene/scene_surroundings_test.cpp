// The room and the dots around the board.
#include <set>

#include "graphics/surface.h"
#include "graphics/surroundings.h"
#include "tests/scene/scene_util.h"

namespace {

// Fixture whose helper checks that all 12 World entries of each face from first to last,
// inclusive, equal ClearedCorner.
struct SurroundingsTest : SceneFixture {
    static bool RangeInactive(int first, int last) {
        for (int i = first; i <= last; i++)
            for (int a = 0; a < 12; a++)
                if (Scene.Faces.World[a][i] != ClearedCorner) return false;
        return true;
    }
};

TEST_F(SurroundingsTest, RoomDotsAndNone) {
    const int start = Scene.SurroundingsStart;
    struct Case {
        uint8_t surrounding;
        int faces;
    } cases[] = {{1, 504}, {2, 600}, {1, 504}, {0, 504}};
    for (const Case& c : cases) {
        Surroundings.Surrounding = c.surrounding;
        BuildSurroundings();
        EXPECT_EQ(Surroundings.SurroundingBuilt, c.surrounding);
        EXPECT_EQ(Scene.FaceCount, start + c.faces) << int(c.surrounding); // none leaves it as it was
        if (c.surrounding == 0) {
            // Switching to "none" clears the faces but keeps the count, so the check covers the
            // whole 1001-face range rather than only up to FaceCount.
            EXPECT_TRUE(RangeInactive(start, start + 1000));
        } else {
            EXPECT_TRUE(IsFaceActive(start + c.faces - 1));
            EXPECT_TRUE(RangeInactive(start + c.faces, start + 1000));
        }
    }
}

TEST_F(SurroundingsTest, RoomFacesInOrder) {
    Surroundings.Surrounding = 1;
    BuildSurroundings();
    const int s = Scene.SurroundingsStart;
    struct Case {
        int face, k, x, y, z;
    } cases[] = {
        {s, 1, -1500, 500, -1500},          // floor, a = b = 0
        {s + 80, 3, 2505, 500, 2505},       // floor, a = b = 8
        {s + 81, 1, -1500, -1500, -1500},   // ceiling
        {s + 162, 3, -1055, -1277, -1500},  // wall z = -1500
        {s + 243 + 80, 4, 2060, 507, 2500}, // wall z = 2500, a = b = 8
        {s + 324, 1, -1500, -1500, 2500},   // wall x = -1500
        {s + 503, 4, 2500, 507, -1505},     // last face: wall x = 2500, a = 8, b = 9
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaceCorner(c.face, c.k, 0), c.x) << c.face - s;
        EXPECT_EQ(FaceCorner(c.face, c.k, 1), c.y) << c.face - s;
        EXPECT_EQ(FaceCorner(c.face, c.k, 2), c.z) << c.face - s;
    }
    // Only the floor is textured; the ceiling takes one of three greys per face.
    const std::set<uint16_t> greys = {GetPaletteColour(14), GetPaletteColour(15), GetPaletteColour(16)};
    for (int i = s; i < s + 504; i++) {
        // Only the 81 floor faces carry attribute 5; every other room face has 0.
        EXPECT_EQ(Scene.Faces.FaceAttr[i], i < s + 81 ? 5 : 0) << i - s;
        if (i >= s + 81 && i < s + 162) { EXPECT_TRUE(greys.count(Scene.Faces.FaceColour[i])) << i - s; }
    }
    // Built again: the same geometry.
    std::vector<int16_t> before;
    for (int a = 0; a < 12; a++)
        before.insert(before.end(), Scene.Faces.World[a] + s, Scene.Faces.World[a] + s + 1001);
    BuildSurroundings();
    for (int a = 0; a < 12; a++)
        EXPECT_TRUE(
            std::equal(Scene.Faces.World[a] + s, Scene.Faces.World[a] + s + 1001, before.begin() + a * 1001));
}

// The dots use 600 faces, 100 per plane with a and b from 0 to 9. Each dot's colour is compared
// with its palette entry.
TEST_F(SurroundingsTest, DotsAreSmallSquares) {
    Surroundings.Surrounding = 2;
    BuildSurroundings();
    const int s = Scene.SurroundingsStart;
    struct Case {
        int face, k, x, y, z;
        uint8_t palette;
    } cases[] = {
        {s, 2, -1450, 557, -1500, 48},
        {s + 100, 3, -1450, -1500, -1450, 150},
        {s + 399, 3, 2555, 557, 2555, 20},  // wall z = 2555, a = b = 9
        {s + 599, 1, 2550, 507, -1455, 69}, // the last dot: wall x = 2550, a = b = 9
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaceCorner(c.face, c.k, 0), c.x) << c.face - s;
        EXPECT_EQ(FaceCorner(c.face, c.k, 1), c.y) << c.face - s;
        EXPECT_EQ(FaceCorner(c.face, c.k, 2), c.z) << c.face - s;
        EXPECT_EQ(Scene.Faces.FaceColour[c.face], GetPaletteColour(c.palette)) << c.face - s;
    }
}

} // namespace
