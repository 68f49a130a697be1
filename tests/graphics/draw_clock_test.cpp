#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "graphics/clockface.h"
#include "graphics/palette.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "graphics/trig.h"

namespace {

constexpr uint16_t Dial = 0x1234;

struct ClockTest : testing::Test {
    void SetUp() override {
        AllocTextures();
        FillTrigTables();
        BuildPalette();
        for (int i = 0; i < TextureTexels; i++) Textures.TextureTable[3][i] = Dial;
    }
    void TearDown() override { FreeTextures(); }
    static uint16_t Texel(int t, int x, int y) { return Textures.TextureTable[t][y * 32 + x]; }
    // The texels of texture t that hold colour c, as (x, y) pairs.
    static std::set<std::pair<int, int>> WithColour(int t, uint16_t c) {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if (Texel(t, x, y) == c) out.insert({x, y});
        return out;
    }
    static std::set<std::pair<int, int>> Column(int x, int y0, int y1) {
        std::set<std::pair<int, int>> out;
        for (int y = y0; y <= y1; y++) out.insert({x, y});
        return out;
    }
};

} // namespace

TEST_F(ClockTest, LineWritesBothEndsAndTiesGoAlongY) {
    uint8_t t = 9;
    DrawTextureLine(4, 4, 4, 4, 7, t);
    EXPECT_EQ(WithColour(t, 7), (std::set<std::pair<int, int>>{{4, 4}}));
    DrawTextureLine(0, 0, 3, 3, 8, t); // a tie: diagonal steps only
    EXPECT_EQ(WithColour(t, 8), (std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    DrawTextureLine(10, 10, 4, 12, 5, t); // x major, going left
    EXPECT_EQ(WithColour(t, 5), (std::set<std::pair<int, int>>{
                                    {10, 10}, {9, 10}, {8, 11}, {7, 11}, {6, 11}, {5, 12}, {4, 12}}));
}

TEST_F(ClockTest, AtZeroAllHandsPointUpAndTheSecondHandIsOnTop) {
    DrawClockFaces(0, 0, 0);
    for (int t : {1, 2}) {
        EXPECT_EQ(WithColour(t, GetPaletteColour(45)), Column(15, 8, 16)) << t;
        EXPECT_TRUE(WithColour(t, GetPaletteColour(2)).empty());
        EXPECT_TRUE(WithColour(t, GetPaletteColour(15)).empty());
        EXPECT_EQ(WithColour(t, Dial).size(), 1024u - 9);
    }
}

TEST_F(ClockTest, HandsForFortyFiveSecondsAndTwelveMinutes) {
    // The user's 45 s on texture 2 (user plays white); the computer's 720 s on texture 1.
    DrawClockFaces(45, 720, 0);
    auto second = WithColour(2, GetPaletteColour(45));
    for (int x = 7; x <= 15; x++) EXPECT_TRUE(second.count({x, 16})) << x; // pointing left, to (7, 16)
    EXPECT_EQ(second.size(), 9u);
    EXPECT_EQ(WithColour(2, GetPaletteColour(15)),
              Column(15, 8, 15)); // minute hand under the second at (15, 16)
    // At 720 s the hour hand stands at 276 degrees, ending at (16, 11); its lower texels lie under the
    // second hand, which points up.
    EXPECT_EQ(WithColour(1, GetPaletteColour(2)),
              (std::set<std::pair<int, int>>{{16, 11}, {16, 12}, {16, 13}}));
    EXPECT_EQ(WithColour(1, GetPaletteColour(45)), Column(15, 8, 16));
    // With the user playing black the clocks change textures.
    DrawClockFaces(45, 720, 1);
    EXPECT_EQ(WithColour(1, GetPaletteColour(45)).size(), 9u);
    EXPECT_TRUE(WithColour(1, GetPaletteColour(45)).count({7, 16}));
    EXPECT_EQ(WithColour(2, GetPaletteColour(2)).size(), 3u);
}

TEST_F(ClockTest, EveryHandStaysInsideTheDialAndRedrawingRepeats) {
    uint16_t first[2][TextureTexels];
    std::vector<int> outside; // texels beyond x 7..23, y 8..24
    for (int i = 0; i < TextureTexels; i++)
        if (i % 32 < 7 || i % 32 > 23 || i / 32 < 8 || i / 32 > 24) outside.push_back(i);
    for (int32_t e = 0; e <= 43200; e++) {
        DrawClockFaces(e, 43200 - e, uint8_t(e & 1));
        int stray = -1;
        for (int t = 1; t <= 2; t++)
            for (int i : outside)
                if (Textures.TextureTable[t][i] != Dial) stray = i;
        ASSERT_EQ(stray, -1) << "E = " << e;
        if (e == 12345) {
            std::memcpy(first[0], Textures.TextureTable[1], sizeof first[0]);
            std::memcpy(first[1], Textures.TextureTable[2], sizeof first[1]);
            DrawClockFaces(e, 43200 - e, uint8_t(e & 1));
            EXPECT_EQ(std::memcmp(first[0], Textures.TextureTable[1], sizeof first[0]), 0);
            EXPECT_EQ(std::memcmp(first[1], Textures.TextureTable[2], sizeof first[1]), 0);
        }
    }
}
