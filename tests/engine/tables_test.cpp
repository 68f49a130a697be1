// Piece tables, piece-square tables and the bounds of the hash keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/state.h"
#include "engine/tables.h"

namespace {

// Each test starts from a reset engine state with freshly built tables; no hash tables are
// allocated.
class TablesTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetEngineState();
        BuildPieceTables();
    }
};

// Side B's codes are side A's plus ten and carry the negated value: code 1 is 86 and code 11 is
// -86. The tenth table truncates toward zero, so 86 gives 8, -86 gives -8 and code 3 gives 30.
TEST_F(TablesTest, ValuesAndPoints) {
    EXPECT_EQ(PT.PieceValue[1], 86);
    EXPECT_EQ(PT.PieceValue[11], -86);
    EXPECT_EQ(PT.PieceValue[6], 5000);
    EXPECT_EQ(PT.PieceValue[13], -305);
    EXPECT_EQ(PT.PieceValueTenth[1], 8);
    EXPECT_EQ(PT.PieceValueTenth[11], -8);
    EXPECT_EQ(PT.PieceValueTenth[3], 30);
    EXPECT_EQ(PT.PiecePointsA[5], 9);
    EXPECT_EQ(PT.PiecePointsA[1], 0);
    EXPECT_EQ(PT.PiecePointsB[14], 5);
}

// Every table built by BuildPieceTables must read zero for these seven codes.
TEST_F(TablesTest, CodesThatNeverStandOnABoardAreZero) {
    for (int c : {7, 8, 9, 17, 18, 19, 20}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(PT.PieceValue[c], 0);
        EXPECT_EQ(PT.PieceValueTenth[c], 0);
        EXPECT_EQ(PT.PiecePointsA[c], 0);
        EXPECT_EQ(PT.PiecePointsB[c], 0);
        EXPECT_EQ(PT.CanTargetA[c] + PT.CanTargetB[c] + PT.IsOccupied[c] + PT.IsEmptySquare[c], 0);
        EXPECT_EQ(PT.IsSideAPiece[c] + PT.IsSideBPiece[c] + PT.MoveKindA[c] + PT.MoveKindB[c], 0);
        EXPECT_EQ(PT.KingOrPawnA[c] + PT.KingOrPawnB[c] + PT.QueenOrRookA[c] + PT.QueenOrRookB[c] +
                      PT.QueenOrBishopA[c] + PT.QueenOrBishopB[c],
                  0);
    }
}

TEST_F(TablesTest, Classification) {
    EXPECT_EQ(PT.IsOccupied[18], 0);
    EXPECT_EQ(PT.IsOccupied[0], 1);
    EXPECT_EQ(PT.IsOccupied[10], 0);
    EXPECT_EQ(PT.IsOccupied[16], 1);
    EXPECT_EQ(PT.MoveKindA[4], 0);
    EXPECT_EQ(PT.MoveKindA[10], 1);
    EXPECT_EQ(PT.MoveKindA[14], 2);
    EXPECT_EQ(PT.MoveKindB[4], 2);
    EXPECT_EQ(PT.MoveKindB[14], 0);
    // Of codes 10, 11 and 6, exactly two are targets for side A, and likewise of 10, 1 and 16 for
    // side B.
    EXPECT_EQ(PT.CanTargetA[10] + PT.CanTargetA[11] + PT.CanTargetA[6], 2);
    EXPECT_EQ(PT.CanTargetB[10] + PT.CanTargetB[1] + PT.CanTargetB[16], 2);
    // Entry k is the single code that kind k matches: for example kind 0 is code 16 and kind 13 is
    // code 18. The loop checks every code of every kind, so a second match anywhere fails.
    const int kindCodes[PieceKindCount] = {16, 15, 14, 13, 12, 11, 6, 5, 4, 3, 2, 1, 10, 18};
    for (int k = 0; k < PieceKindCount; ++k)
        for (int c = 0; c < KindTableSize; ++c)
            ASSERT_EQ(PT.IsPieceKind[k][c], c == kindCodes[k]) << k << " " << c;
    EXPECT_EQ(PT.KingOrPawnB[16] + PT.KingOrPawnB[11] + PT.QueenOrRookA[5] + PT.QueenOrBishopA[3], 4);
    EXPECT_EQ(PT.QueenOrRookB[13] + PT.QueenOrBishopB[14], 0);
}

TEST_F(TablesTest, Geometry) {
    // The values rise from 0 at both ends to 3 in the two middle indices.
    const uint8_t distance[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PT.CentreDistance[i], distance[i]);
    // Square colour is the parity of row plus file: square 1 and square 8 (row 1, file 0) read 1,
    // while 0 and 63 read 0.
    EXPECT_EQ(PT.SquareColour[0], 0);
    EXPECT_EQ(PT.SquareColour[1], 1);
    EXPECT_EQ(PT.SquareColour[8], 1);
    EXPECT_EQ(PT.SquareColour[63], 0);
}

TEST_F(TablesTest, SquareTablesAsListed) {
    // The tables are listed from side A's row 0 upward, eight entries per row.
    const int16_t rook[64] = {0, 0, 1, 2, 2, 1, 0, 0, 0, 0, 1, 2, 2, 1, 0, 0, 0, 0, 1, 2, 2, 1,
                              0, 0, 0, 0, 1, 2, 2, 1, 0, 0, 0, 0, 1, 2, 2, 1, 0, 0, 1, 1, 2, 3,
                              3, 2, 1, 1, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 1, 2, 2, 1, 0, 0};
    const int16_t bishop[64] = {-4, -5, -6, -6, -6, -6, -5, -4, 1, 2, 1, 0, 0, 1, 2, 1, 0, 1, 2, 0, 0, 2,
                                1,  0,  0,  0,  1,  0,  0,  1,  0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 0,
                                0,  2,  1,  0,  1,  2,  1,  0,  0, 1, 2, 1, 2, 1, 0, 0, 0, 0, 1, 2};
    const int16_t knight[64] = {-7, -4, -3, -2, -2, -3, -4, -7, 0, 1,  2, 3, 3,   2, 1, 0, -3, 2, 4, 4,  4, 4,
                                2,  -3, -3, 3,  4,  5,  5,  4,  3, -3, 2, 3, 4,   5, 5, 4, 3,  2, 3, 4,  5, 6,
                                6,  5,  4,  3,  1,  2,  3,  4,  4, 3,  2, 1, -18, 1, 2, 3, 3,  2, 1, -18};
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(PT.RookSquareTable[s], rook[s]) << s;
        EXPECT_EQ(PT.BishopSquareTable[s], bishop[s]) << s;
        EXPECT_EQ(PT.KnightSquareTable[s], knight[s]) << s;
    }
    // Side B reads entry 63 - square: its knight on row 0, file 7 stands on side A's row 7, file 0.
    EXPECT_EQ(PT.KnightSquareTable[63 - 7], -18);
}

TEST_F(TablesTest, KeysWithinTheirBounds) {
    // Fixed values pin the keys to the random numbers drawn by BuildPieceTables, so any change in
    // their order or count shows here.
    EXPECT_EQ(PT.SquareCheckKey[0], 64210u);
    EXPECT_EQ(PT.SquareCheckKey[3], 49484u);
    EXPECT_EQ(PT.SquareIndexKey[0], 59712u);
    EXPECT_EQ(PT.SquareIndexKey[3], 370689u);
    uint64_t maxCheck = 0, maxIndex = 0;
    for (int s = 0; s < 64; ++s) {
        ASSERT_GT(PT.SquareCheckKey[s], 0u);
        ASSERT_LT(PT.SquareCheckKey[s], 65536u);
        ASSERT_GT(PT.SquareIndexKey[s], 0u);
        ASSERT_LT(PT.SquareIndexKey[s], 1u << 20);
        // Sixteen times each square's key bounds that square's share of a position sum.
        maxCheck += 16ull * PT.SquareCheckKey[s];
        maxIndex += 16ull * PT.SquareIndexKey[s];
        for (int k = 0; k < CodeCount; ++k) {
            // Side A codes below 10 map to their side B code and back: 1 becomes 11 and 14 becomes
            // 4, while 10 maps to itself.
            const uint32_t swapped = k < 10 ? k + 10 : k > 10 ? k - 10 : 10;
            // The index key of a piece on a square is its code times the square's key, so code 0
            // always gives zero.
            ASSERT_EQ(PT.PieceIndexKey[k][s], k * PT.SquareIndexKey[s]);
            ASSERT_EQ(PT.TurnedPieceCheckKey[k][s], swapped * PT.SquareCheckKey[s]);
        }
    }
    // Largest key of a run, every key positive.
    auto largest = [](const uint32_t* keys, int count) {
        uint32_t most = 0;
        for (int i = 0; i < count; ++i) {
            EXPECT_GT(keys[i], 0u) << i;
            most = std::max(most, keys[i]);
        }
        return most;
    };
    // The side, castling and en passant keys add at most their largest entry each to a position
    // sum.
    const uint64_t extraCheck =
        largest(PT.SideCheckKey, 2) + largest(PT.CastlingCheckKey, 16) + largest(PT.EnPassantCheckKey, 11);
    const uint64_t extraIndex =
        largest(PT.SideIndexKey, 2) + largest(PT.CastlingIndexKey, 16) + largest(PT.EnPassantIndexKey, 11);
    // Both position sums stay below 2^31 for any board.
    EXPECT_LT(maxCheck + extraCheck, 1ull << 31);
    // Under 2^31, both sums still fit in a signed 32-bit integer.
    EXPECT_LT(maxIndex + extraIndex, 1ull << 31);
}

} // namespace
