// The data file: slots after loading, the static scene, textures, the checked reading and the
// generator that writes the committed file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "game3d/datafile.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "tests/scene/scene_util.h"
#include "tools/t3d_data.h"

namespace {

struct DataFileTest : SceneFixture {
    std::string TempPath;
    void TearDown() override {
        if (!TempPath.empty()) std::remove(TempPath.c_str());
        SceneFixture::TearDown();
    }
    // Loads the given contents into a fresh scene store.
    bool LoadText(const std::string& data, std::string& error) {
        TempPath =
            (std::filesystem::temp_directory_path() / ("t3d_test_" + std::to_string(::getpid()) + ".dat"))
                .string();
        std::ofstream(TempPath, std::ios::binary) << data;
        FreeTextures();
        FreeSceneStore();
        Scene = SceneState();
        PrepareSceneStore();
        return LoadDataFile(TempPath.c_str(), error);
    }
    static std::vector<std::string> Lines() { return SplitLines(ReadFile(DataFilePath())); }
};

TEST_F(DataFileTest, SlotsFollowFromTheFixedFaceCounts) {
    const int starts[6] = {140, 424, 188, 252, 360, 296}; // pawn, knight, bishop, rook, queen, king
    for (int m = 0; m < 6; m++) EXPECT_EQ(Scene.PieceModelStart[m], starts[m]) << m;
    EXPECT_EQ(Scene.MarkerFaces, 480);
    EXPECT_EQ(Scene.ClockButtonSlots[0], 486);
    EXPECT_EQ(Scene.ClockButtonSlots[1], 510);
    EXPECT_EQ(Scene.SurroundingsStart, 534);
    EXPECT_EQ(Scene.FaceCount, 534);
    // Templates stay inactive; the board, the frame and the last block are part of the scene.
    for (int i = 0; i < 534; i++) {
        const bool active = i < 140 || (i >= 478 && i < 486);
        EXPECT_EQ(IsFaceActive(i), active) << i;
    }
    EXPECT_EQ(Scene.Faces.FaceAttr[480], AttrRaisedFlat);
    EXPECT_EQ(Scene.Faces.FaceAttr[481], AttrRaisedFlat);
}

TEST_F(DataFileTest, StaticSceneFaces) {
    struct Case {
        int slot, k;
        int x, y, z;
        int attr, palette;
    } cases[] = {
        {0, 1, 100, -100, 100, 100, 2},    // SceneSquare 0: h8
        {1, 3, 200, -100, 300, 108, 15},   // slot 8i + j = 1 holds SceneSquare 8
        {63, 2, 900, -100, 800, 163, 2},   // SceneSquare 63: a1
        {64, 1, 100, -100, 100, 237, 189}, // file label of the column i = 0
        {65, 1, 900, -100, 900, 230, 189},  {66, 1, 0, -100, 200, 245, 189}, // rank label of the row j = 0
        {67, 4, 1000, -100, 200, 245, 189}, {99, 3, 1000, -100, 1000, 200, 189},
        {100, 1, 0, -82, 0, 200, 187},      {139, 2, 1000, -82, 1000, 200, 188},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaceCorner(c.slot, c.k, 0), c.x) << c.slot;
        EXPECT_EQ(FaceCorner(c.slot, c.k, 1), c.y) << c.slot;
        EXPECT_EQ(FaceCorner(c.slot, c.k, 2), c.z) << c.slot;
        EXPECT_EQ(Scene.Faces.FaceAttr[c.slot], c.attr) << c.slot;
        EXPECT_EQ(Scene.Faces.FaceColour[c.slot], GetPaletteColour(uint8_t(c.palette))) << c.slot;
    }
}

TEST_F(DataFileTest, TexturesAfterLoading) {
    const uint16_t* cross = Textures.TextureTable[5];
    for (int r = 0; r < 32; r++)
        for (int c = 0; c < 32; c++) {
            const bool on = (r == 15 && c >= 1 && c <= 30) || (c == 15 && r >= 1 && r <= 30);
            EXPECT_EQ(cross[r * 32 + c], on ? GetPaletteColour(28) : 0) << r << "," << c;
        }
    for (int i = 0; i < 1024; i++) EXPECT_EQ(Textures.TextureTable[15][i], 0) << i;
    // The dial is light round the hands' centre; the font's "a" has the top of its arch.
    EXPECT_EQ(Textures.TextureTable[3][16 * 32 + 15], GetPaletteColour(29));
    EXPECT_EQ(Textures.TextureTable[3][0], 0);
    EXPECT_NE(Textures.FontSheet[0][2 * 32 + 3], 0);
    EXPECT_EQ(Textures.FontSheet[0][1 * 32 + 1], 0);
}

TEST_F(DataFileTest, ClockCaseUnderTheButtons) {
    // The marker faces are the case's top, where the button stems end.
    for (int f : {480, 481})
        for (int k = 1; k <= 4; k++) EXPECT_EQ(FaceCorner(f, k, 1), -222) << f;
    // The dials face the board (X toward it), twelve o'clock along corners 1 - 2 at the top, and
    // texel columns running toward -Z, which is rightward seen from the board.
    struct Case {
        int face, attr, zFrom, zTo;
    } cases[] = {{482, 1, 400, 500}, {483, 2, 500, 600}};
    for (const Case& c : cases) {
        EXPECT_EQ(Scene.Faces.FaceAttr[c.face], c.attr);
        for (int k = 1; k <= 4; k++) EXPECT_EQ(FaceCorner(c.face, k, 0), 1150) << c.face;
        EXPECT_EQ(FaceCorner(c.face, 1, 1), FaceCorner(c.face, 2, 1));
        EXPECT_LT(FaceCorner(c.face, 1, 1), FaceCorner(c.face, 4, 1));
        EXPECT_EQ(FaceCorner(c.face, 1, 2), c.zTo);
        EXPECT_EQ(FaceCorner(c.face, 2, 2), c.zFrom);
    }
    // The hands (length 8 round texel (15, 16)) always lie on the light face of the dial.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if ((x - 15) * (x - 15) + (y - 16) * (y - 16) <= 81) {
                EXPECT_EQ(Textures.TextureTable[3][y * 32 + x], GetPaletteColour(29)) << x << "," << y;
            }
}

TEST_F(DataFileTest, GeneratorWritesTheCommittedFile) {
    const std::string committed = ReadFile(DataFilePath());
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(BuildT3DData() == committed) << "regenerate data/T3D.dat with t3d-data";
}

TEST_F(DataFileTest, PawnRulesAndKnightMirror) {
    std::vector<std::string> lines = Lines();
    const size_t pawn = AfterSeparator(lines, 4), knight = AfterSeparator(lines, 9);
    lines[pawn + 3] = "9";   // Y1 of the pawn's first record: raised by 7
    lines[pawn + 6] = " 10"; // Y2: stays
    lines[knight + 1] = "0"; // colour of the knight's first record
    std::string error;
    ASSERT_TRUE(LoadText(JoinLines(lines), error)) << error;
    EXPECT_EQ(FaceCorner(140, 1, 1), 16 - 150);
    EXPECT_EQ(FaceCorner(140, 2, 1), 10 - 150);
    // Faces 10 and 11 of the pawn end at Y = -9 (before parking).
    EXPECT_EQ(FaceCorner(150, 2, 1), -9 - 150);
    EXPECT_EQ(FaceCorner(150, 3, 1), -9 - 150);
    EXPECT_EQ(FaceCorner(151, 1, 1), -9 - 150);
    EXPECT_EQ(FaceCorner(151, 2, 1), -9 - 150);
    EXPECT_EQ(Scene.Faces.FaceColour[424 + 27], uint16_t(65536 - GetPaletteColour(2)));
    EXPECT_EQ(FaceCorner(424 + 27, 1, 0) + 30000, -(FaceCorner(424, 1, 0) + 30000));
}

TEST_F(DataFileTest, LinesAreReadAsTheFormatSays) {
    const std::string original = ReadFile(DataFilePath());
    std::vector<std::string> lines = Lines();
    // Extra lines before a separator are skipped; a separator with a trailing blank is not one.
    lines.insert(lines.begin() + 1022, {"extra", "volgende ", "VOLGENDE"});
    std::string crlf;
    for (const auto& l : lines) crlf += l + "\r\n";
    std::string error;
    ASSERT_TRUE(LoadText(crlf, error)) << error;
    std::vector<int16_t> world;
    for (int a = 0; a < 12; a++) world.insert(world.end(), Scene.Faces.World[a], Scene.Faces.World[a] + 2000);
    std::vector<uint16_t> sheet(Textures.FontSheet[0], Textures.FontSheet[0] + 1024);
    ASSERT_TRUE(LoadText(original, error)) << error;
    for (int a = 0; a < 12; a++)
        EXPECT_TRUE(std::equal(Scene.Faces.World[a], Scene.Faces.World[a] + 2000, world.begin() + a * 2000));
    EXPECT_TRUE(std::equal(sheet.begin(), sheet.end(), Textures.FontSheet[0]));
    EXPECT_EQ(Scene.SurroundingsStart, 534);
}

TEST_F(DataFileTest, BadFilesAreReported) {
    std::vector<std::string> lines = Lines();
    const size_t rook = AfterSeparator(lines, 6);
    struct Case {
        std::string data, message;
    } cases[] = {
        {"", "ends early"},
        {JoinLines({lines.begin(), lines.begin() + long(rook + 20)}), "ends early"},
        {JoinLines({lines.begin(), lines.end() - 1}), "ends early"},
        {JoinLines({lines.begin(), lines.begin() + 3073}), "ends early"}, // no pieces at all
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadText(c.data, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    for (const char* bad : {"abc", "", "-", " + 5", "99999999999"}) {
        std::vector<std::string> broken = lines;
        broken[rook + 4] = bad;
        std::string error;
        EXPECT_FALSE(LoadText(JoinLines(broken), error)) << bad;
        EXPECT_NE(error.find("does not hold a number"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(LoadDataFile("/nonexistent/T3D.dat", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(DataFileTest, MissingFileStopsTheProgram) {
    EXPECT_EXIT(LoadDataFileOrStop("/nonexistent/T3D.dat"), testing::ExitedWithCode(2), "cannot open");
}

} // namespace
