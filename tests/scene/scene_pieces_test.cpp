// Piece placement: templates copied to the squares, beside the board and the clock buttons.
#include <algorithm>
#include <cstring>

#include "graphics/pieces.h"
#include "graphics/surface.h"
#include "tests/scene/scene_util.h"

namespace {

// Fixture with helpers that measure placed faces by bounding box and copy the face table for
// comparison.
struct PiecesTest : SceneFixture {
    struct Extent {
        // These sentinels lose to any real corner. An empty range leaves min above max.
        int minX = 99999, maxX = -99999, minY = 99999, maxY = -99999, minZ = 99999, maxZ = -99999;
    };
    // Takes the bounding box over corners 1 to 4 of faces first to end − 1, on all three axes.
    static Extent Of(int first, int end) {
        Extent e;
        for (int i = first; i < end; i++)
            for (int k = 1; k <= 4; k++) {
                e.minX = std::min<int>(e.minX, FaceCorner(i, k, 0)),
                e.maxX = std::max<int>(e.maxX, FaceCorner(i, k, 0));
                e.minY = std::min<int>(e.minY, FaceCorner(i, k, 1)),
                e.maxY = std::max<int>(e.maxY, FaceCorner(i, k, 1));
                e.minZ = std::min<int>(e.minZ, FaceCorner(i, k, 2)),
                e.maxZ = std::max<int>(e.maxZ, FaceCorner(i, k, 2));
            }
        return e;
    }
    // Copies 7000 entries of each of the 12 World arrays, then the colours and attributes, into
    // one vector, so that two whole builds compare with a single ==.
    static std::vector<int16_t> Snapshot() {
        std::vector<int16_t> v;
        for (int a = 0; a < 12; a++) v.insert(v.end(), Scene.Faces.World[a], Scene.Faces.World[a] + 7000);
        v.insert(v.end(), Scene.Faces.FaceColour, Scene.Faces.FaceColour + 7000);
        v.insert(v.end(), Scene.Faces.FaceAttr, Scene.Faces.FaceAttr + 7000);
        return v;
    }
};

TEST_F(PiecesTest, BaseHeights) {
    // The three expected values fit 120 × scale − 100: 120 − 100 = 20, 180 − 100 = 80, 108 − 100 =
    // 8.
    EXPECT_EQ(PieceBaseHeight(1.0), 20);
    EXPECT_EQ(PieceBaseHeight(1.5), 80);
    EXPECT_EQ(PieceBaseHeight(0.9), 8);
}

// A second build over the same state must rewrite every entry the same way rather than add to what
// the first build left.
TEST_F(PiecesTest, BuildingTwiceGivesTheSameTable) {
    // Every third square gets a piece, with the side chosen by parity. For example, s = 3 gives 4
    // and s = 6 gives 11.
    for (int s = 0; s < 64; s += 3) Pieces.DisplayBoard[s] = uint8_t(s % 2 ? 1 + s % 6 : 11 + s % 6);
    Pieces.CapturedByUser[0] = 5;
    Pieces.CapturedByUser[1] = 1;
    Pieces.CapturedByUserCount = 2;
    BuildPieceFaces();
    const auto first = Snapshot();
    BuildPieceFaces();
    EXPECT_TRUE(first == Snapshot());
}

TEST_F(PiecesTest, EmptyBoardLeavesOnlyTheClockButtons) {
    // Setting CapturedNextToBoard to 0 keeps captured pieces off the table, even though a knight
    // sits at index 0. Index 0 equals the count here, and CapturedPiecesBesideTheBoard shows that
    // entry would otherwise be read.
    Pieces.CapturedNextToBoard = 0;
    Pieces.CapturedByUser[0] = 2;
    BuildPieceFaces();
    EXPECT_EQ(Scene.PieceFaceCursor, DynamicFirst);
    for (int i = DynamicFirst; i <= DynamicLast; i++)
        for (int a = 0; a < 12; a++) ASSERT_EQ(Scene.Faces.World[a][i], ClearedCorner) << i;
    // Faces 486 to 533 lie outside the dynamic range, and they stay active with the board empty.
    for (int i = 486; i < 534; i++) EXPECT_TRUE(IsFaceActive(i)) << i;
}

TEST_F(PiecesTest, SquareCentres) {
    struct Case {
        uint8_t playSide;
        int square, cx, cz;
    } cases[] = {{0, 4, 450, 150}, {1, 4, 550, 850}, {0, 63, 150, 850}, {1, 0, 150, 850}};
    for (const Case& c : cases) {
        std::memset(Pieces.DisplayBoard, EmptyPiece, 64);
        Pieces.DisplayBoard[c.square] = 16; // the user's king
        Pieces.PlaySide = c.playSide;
        BuildPieceFaces();
        // This model has 64 faces, so the cursor check also proves that no other faces were
        // placed.
        ASSERT_EQ(Scene.PieceFaceCursor, DynamicFirst + 64);
        const Extent e = Of(DynamicFirst, DynamicFirst + 64);
        EXPECT_EQ((e.minX + e.maxX) / 2, c.cx) << c.square;
        EXPECT_EQ((e.minZ + e.maxZ) / 2, c.cz) << c.square;
    }
}

// Every model at every piece scale of the options stands on the board's top and inside its square.
TEST_F(PiecesTest, ModelsStandOnTheBoardAndFitTheirSquare) {
    // k from 0 to 12 covers scales 0.9 to 1.5 in steps of 0.05.
    for (int k = 0; k <= 12; k++) {
        Pieces.PieceScale = 0.9 + 0.05 * k;
        const int32_t base = PieceBaseHeight(Pieces.PieceScale);
        for (int m = 0; m < 6; m++)
            for (uint8_t side : {0, 1}) {
                Scene.PieceFaceCursor = DynamicFirst;
                // The count is passed as the last index, faces − 1. The square centred on (450,
                // 550) spans 400 to 500 in X and 500 to 600 in Z. Height grows toward negative Y,
                // so the foot is maxY, at the board's top of −100, and the top reaches above −150.
                PlacePieceModel(Scene.PieceModelStart[m], PieceFaceCounts[m] - 1, side, 450, 550, base);
                const Extent e = Of(DynamicFirst, Scene.PieceFaceCursor);
                EXPECT_EQ(e.maxY, -100) << "model " << m << " scale " << Pieces.PieceScale;
                EXPECT_LT(e.minY, -150) << "model " << m;
                EXPECT_GT(e.minX, 400) << "model " << m;
                EXPECT_LT(e.maxX, 500) << "model " << m;
                EXPECT_GT(e.minZ, 500) << "model " << m;
                EXPECT_LT(e.maxZ, 600) << "model " << m;
            }
    }
}

TEST_F(PiecesTest, WhiteKnightsFaceTheOtherWayIn3DOnly) {
    // Both knights are placed at cz = 450. In 3D the white one is the black one mirrored in Z
    // about cz, so z becomes 900 − z; in 2D the two are identical.
    const int knight = Scene.PieceModelStart[1];
    for (uint8_t perspective : {1, 0}) {
        Scene.Perspective3D = perspective;
        Scene.PieceFaceCursor = DynamicFirst;
        // White goes into faces DynamicFirst to +53 and black straight after it, from +54.
        PlacePieceModel(knight, 53, 0, 350, 450, 20);
        PlacePieceModel(knight, 53, 1, 350, 450, 20);
        for (int j = 0; j < 54; j++)
            for (int k = 1; k <= 4; k++) {
                const int white = FaceCorner(DynamicFirst + j, k, 2),
                          black = FaceCorner(DynamicFirst + 54 + j, k, 2);
                EXPECT_EQ(white, perspective == 1 ? 2 * 450 - black : black) << j;
            }
    }
}

// The tint is added or subtracted in 16-bit arithmetic. White style 0 adds palette 180 and white
// style 1 adds nothing; black style 0 subtracts palette 17 and black style 1 subtracts palette 12.
TEST_F(PiecesTest, TintsWrapModulo65536) {
    const int pawn = Scene.PieceModelStart[0];
    const uint16_t model = Scene.Faces.FaceColour[pawn];
    struct Case {
        uint8_t side, whiteStyle, blackStyle;
        uint16_t colour;
    } cases[] = {
        {0, 0, 0, uint16_t(model + GetPaletteColour(180))},
        {0, 1, 0, model},
        {1, 0, 0, uint16_t(model - GetPaletteColour(17))},
        {1, 0, 1, uint16_t(model - GetPaletteColour(12))},
    };
    // Without this overflow, the first case would no longer test the wrap at all.
    ASSERT_GT(model + GetPaletteColour(180), 65535); // the wood tint wraps
    for (const Case& c : cases) {
        Pieces.WhitePieceStyle = c.whiteStyle;
        Pieces.BlackPieceStyle = c.blackStyle;
        Scene.PieceFaceCursor = DynamicFirst;
        PlacePieceModel(pawn, 47, c.side, 150, 150, 20);
        EXPECT_EQ(Scene.Faces.FaceColour[DynamicFirst], c.colour)
            << int(c.side) << int(c.whiteStyle) << int(c.blackStyle);
    }
}

// In 2D a piece lies flat, with its height along Z. For example, with cz = 350 and no flip the
// foot is at 350 + 145 − 100 = 395.
TEST_F(PiecesTest, FlatPiecesIn2D) {
    Scene.Perspective3D = 0;
    const int pawn = Scene.PieceModelStart[0];
    for (uint8_t flip : {0, 1}) {
        Pieces.Flip2DBoard = flip;
        Scene.PieceFaceCursor = DynamicFirst;
        PlacePieceModel(pawn, 47, 0, 250, 350, 20);
        // The height lies along Z: the foot 100 units from cz + 145 (or cz - 145 when flipped).
        const Extent e = Of(DynamicFirst, Scene.PieceFaceCursor);
        if (flip == 0)
            EXPECT_EQ(e.maxZ, 350 + 145 - 100);
        else
            EXPECT_EQ(e.minZ, 350 - 145 + 100);
        EXPECT_EQ(e.minY, -105 - 30); // the widest ring: X from -30 to 30
    }
}

TEST_F(PiecesTest, ClockButtonsFollowTheTurn) {
    struct Case {
        uint8_t playSide, turn;
        int press1, press2;
    } cases[] = {{0, 1, 11, 0}, {0, 0, 0, 11}, {1, 0, 11, 0}, {1, 1, 0, 11}, {0, 2, 6, 6}, {1, 2, 6, 6}};
    for (const Case& c : cases) {
        Pieces.PlaySide = c.playSide;
        // GetTurnState returns this value, and SetUp resets it to 1.
        StandInTurnState = c.turn;
        BuildPieceFaces();
        const int b1 = Scene.ClockButtonSlots[0], b2 = Scene.ClockButtonSlots[1];
        EXPECT_EQ(FaceCorner(b1, 1, 1), c.press1 - 240) << int(c.playSide) << int(c.turn);
        EXPECT_EQ(FaceCorner(b2, 1, 1), c.press2 - 240) << int(c.playSide) << int(c.turn);
        EXPECT_EQ(FaceCorner(b1 + 4, 3, 1), -222); // the stems reach the case whatever the press
    }
    // Button 2 lies about z = 575; the copies of base face 1 follow it, A, B, C.
    const int b2 = Scene.ClockButtonSlots[1];
    EXPECT_EQ(FaceCorner(b2, 1, 2), 575);
    EXPECT_EQ(FaceCorner(b2, 3, 2), 570);
    // The expected values are written as 2360 − x and 1150 − z, which reflect about x = 1180 and z
    // = 575; 1150 − 570 = 580.
    EXPECT_EQ(FaceCorner(b2 + 6, 2, 0), 2360 - 1187);
    EXPECT_EQ(FaceCorner(b2 + 7, 3, 2), 1150 - 570);
    EXPECT_EQ(FaceCorner(b2 + 8, 3, 0), 1185);
    // Button colours are palette differences taken in 16-bit arithmetic, like the piece tints.
    EXPECT_EQ(Scene.Faces.FaceColour[b2 + 6], uint16_t(GetPaletteColour(28) - GetPaletteColour(2)));
    EXPECT_EQ(Scene.Faces.FaceColour[b2 + 7], uint16_t(GetPaletteColour(28) - GetPaletteColour(4)));
    EXPECT_EQ(Scene.Faces.FaceColour[b2 + 23], uint16_t(GetPaletteColour(23) - GetPaletteColour(2)));
}

// Expected faces: knight 54, pawn 48, bishop 64, plus the computer's queen at index 0 (its count
// is 0), 64 more, for 230 in all.
TEST_F(PiecesTest, CapturedPiecesBesideTheBoard) {
    // The entry at index count is read too; 10 there places nothing.
    Pieces.CapturedByUser[0] = 2; // knight
    Pieces.CapturedByUser[1] = 1; // pawn
    Pieces.CapturedByUser[2] = 3; // bishop, at index count
    Pieces.CapturedByUserCount = 2;
    Pieces.CapturedByComputer[0] = 15; // the user's queen
    Pieces.CapturedByComputerCount = 0;
    BuildPieceFaces();
    EXPECT_EQ(Scene.PieceFaceCursor, DynamicFirst + 54 + 48 + 64 + 64);
    struct Case {
        int first, faces, cx, cz;
    } cases[] = {
        {DynamicFirst, 54, 1170, 870},            // first non-pawn
        {DynamicFirst + 54, 48, 1170, 870 - 60},  // first pawn
        {DynamicFirst + 102, 64, 1170 + 60, 870}, // second non-pawn
        {DynamicFirst + 166, 64, 1170, 130},      // the computer's catch, on its side
    };
    for (const Case& c : cases) {
        const Extent e = Of(c.first, c.first + c.faces);
        EXPECT_EQ((e.minX + e.maxX) / 2, c.cx) << c.first;
        // The + 1 rounds the Z midpoint up where the box spans an odd width.
        EXPECT_EQ((e.minZ + e.maxZ + 1) / 2, c.cz) << c.first;
        EXPECT_EQ(e.maxY, -100 + 18) << c.first; // lifted by 18
    }
    // With an empty entry at index count on both sides, nothing is placed and the cursor stays at
    // DynamicFirst.
    Pieces.CapturedByUserCount = 0;
    Pieces.CapturedByUser[0] = EmptyPiece;
    Pieces.CapturedByComputer[0] = EmptyPiece;
    BuildPieceFaces();
    EXPECT_EQ(Scene.PieceFaceCursor, DynamicFirst);
}

} // namespace
