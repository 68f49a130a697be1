// Game state: new game, turning the game, the move record and the repetition history.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/board.h"
#include "engine/hash.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

// Starts a fresh engine and runs NewGame with stdout captured, so the start-up announcement stays
// out of the test output; the captured text is discarded.
void FreshNewGame() {
    StartFreshEngine();
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
}

// The board is a 10-wide mailbox where row r, file f is square 21 + 10 * r + f; row 0 holds side
// A's back rank and row 7 the same codes plus 10 for side B, so e.g. file 4 gives 6 on square 25
// and 16 on square 95.
TEST(NewGame, SetsStartPositionAndPerPlyState) {
    FreshNewGame();
    const uint8_t rankA[8] = {4, 2, 3, 5, 6, 3, 2, 4};
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(G.GameBoard[21 + f], rankA[f]);
        EXPECT_EQ(G.GameBoard[31 + f], PawnA);
        for (int r = 2; r <= 5; ++r) EXPECT_EQ(G.GameBoard[21 + 10 * r + f], EmptySquare);
        EXPECT_EQ(G.GameBoard[81 + f], PawnB);
        EXPECT_EQ(G.GameBoard[91 + f], rankA[f] + 10);
    }
    for (int s = 0; s < BoardSize; ++s) {
        // Only squares 21..98 whose last digit is 1..8 lie on the 8x8 area; every other index must
        // read as border.
        const bool playing = s >= 21 && s <= 98 && s % 10 >= 1 && s % 10 <= 8;
        if (!playing) { EXPECT_EQ(G.GameBoard[s], BorderSquare) << s; }
        // Until the next root set-up the search board holds only empty and border squares.
        EXPECT_EQ(G.SearchBoard[s], playing ? EmptySquare : BorderSquare) << s;
        EXPECT_EQ(G.BackupBoard[s], BorderSquare) << s;
        EXPECT_EQ(G.BoardSnapshots[60][s], BorderSquare) << s;
    }
    // Plies 0, 1 and 60 sample the per-ply arrays at the root, the first search ply and a far one;
    // each is expected to hold the same start values.
    for (int p : {0, 1, 60}) {
        EXPECT_EQ(G.LastMoveIndex[p], 250);
        EXPECT_EQ(G.CurrentMoveIndex[p], 252);
        EXPECT_EQ(G.CastlingRights[p], 15);
        EXPECT_EQ(G.EnPassantFile[p], 10);
        EXPECT_EQ(G.RememberedMovesA[p].From, 1);
        EXPECT_EQ(G.RememberedMovesB[p].To, 1);
        EXPECT_EQ(G.MoveFrom[p][256], 21);
        EXPECT_EQ(G.MoveTo[p][0], 21);
        EXPECT_EQ(G.MovePromotion[p][128], 5);
    }
    EXPECT_EQ(G.BoardFlipped, 0);
    EXPECT_EQ(G.SideToMove, 0);
    EXPECT_EQ(G.HintText, "none");
    // No entry of the noise table is set under the settings StartFreshEngine leaves.
    for (int s = 0; s < 64; ++s) EXPECT_EQ(G.NoiseTable[s], 0);
}

// With VaryMoves on and seed 7, every one of the 64 entries lies in -1..1 and all three values
// occur; seen is indexed by value + 1, so -1 marks slot 0.
TEST(NewGame, NoiseIsMinusOneToOneWhenVaryingMoves) {
    StartFreshEngine();
    Cfg.VaryMoves = 1;
    SeedRandom(7);
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
    bool seen[3] = {false, false, false};
    for (int s = 0; s < 64; ++s) {
        ASSERT_GE(G.NoiseTable[s], -1);
        ASSERT_LE(G.NoiseTable[s], 1);
        seen[G.NoiseTable[s] + 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// NewGame must undo a turned board and a nonzero half-move count: the king returns to square 25
// and the count to 0.
TEST(NewGame, ResetsAfterATurnedGame) {
    FreshNewGame();
    TurnGame();
    G.HalfMoveCount = 30;
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(G.BoardFlipped, 0);
    EXPECT_EQ(G.GameBoard[25], KingA);
    EXPECT_EQ(G.HalfMoveCount, 0);
}

// ComputeHashIndex reads the search board, so the game board is copied first; castling 15 and en
// passant 10 are the values NewGame puts at every ply, and each later slot must be negative after
// the stale 5s are cleared.
TEST(NewGame, EntersStartPositionAsOnlyRepetitionEntry) {
    StartFreshEngine();
    // A stale history of an earlier game must not survive.
    for (int i = 0; i < RepetitionSize; ++i) G.RepetitionHash[i] = 5, G.RepetitionCheck[i] = 7;
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
    CopyGameBoardToSearchBoard();
    const int32_t key = ComputeHashIndex(0, 15, 10);
    EXPECT_EQ(G.RepetitionHash[0], key);
    EXPECT_EQ(G.RepetitionCheck[0], HT.NodeHashCheck16);
    EXPECT_EQ(G.RepetitionSide[0], 1);
    for (int i = 1; i < RepetitionSize; ++i) ASSERT_LT(G.RepetitionHash[i], 0) << i;
}

// Four knight moves restore the start position, the clock reaches 4, and the entry at index 4 must
// match entry 0 in key, check and side.
TEST(NewGame, StartPositionReturnsToEntryZeroAfterKnightShuffle) {
    FreshNewGame();
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) ASSERT_TRUE(PlayGameMove(m)) << m;
    EXPECT_EQ(G.HalfMoveClock, 4);
    EXPECT_EQ(G.RepetitionHash[4], G.RepetitionHash[0]);
    EXPECT_EQ(G.RepetitionCheck[4], G.RepetitionCheck[0]);
    EXPECT_EQ(G.RepetitionSide[4], G.RepetitionSide[0]);
}

TEST(NewGame, ConsoleAnnouncement) {
    StartFreshEngine();
    const std::string board = "\n"
                              "r n b q k b n r  8\n"
                              "p p p p p p p p  7\n"
                              ". . . . . . . .  6\n"
                              ". . . . . . . .  5\n"
                              ". . . . . . . .  4\n"
                              ". . . . . . . .  3\n"
                              "P P P P P P P P  2\n"
                              "R N B Q K B N R  1\n"
                              "\n"
                              "a b c d e f g h\n";
    // Console mode 1 adds the board diagram, and kibitz mode 2 adds a line after the greeting.
    struct Case {
        uint8_t consoleMode, kibitz;
        std::string out;
    } cases[] = {
        {1, 0, "Starting new game\n" + board + "Ready to play! Goodluck\n\n"},
        {0, 0, "Starting new game\nReady to play! Goodluck\n\n"},
        {0, 2,
         "Starting new game\nReady to play! Goodluck\n\n"
         "tellics kibitz Tarvenox 2.4 by Quendrick, is ready to play! Goodluck\n"},
    };
    for (const Case& c : cases) {
        Cfg.ConsoleMode = c.consoleMode;
        Cfg.KibitzMode = c.kibitz;
        testing::internal::CaptureStdout();
        NewGame();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    }
}

// Turning maps square s to 119 - s with colours swapped, so the start position maps onto itself
// except that king and queen trade files: the king lands on 24 and en passant file 2 becomes 7 - 2
// = 5.
TEST(TurnGame, StartPositionTurnsIntoItself) {
    FreshNewGame();
    G.EnPassantFile[0] = 2;
    TurnGame();
    EXPECT_EQ(G.BoardFlipped, 1);
    EXPECT_EQ(G.GameBoard[24], KingA);
    EXPECT_EQ(G.GameBoard[25], QueenA);
    EXPECT_EQ(G.GameBoard[94], KingB);
    EXPECT_EQ(G.CastlingRights[0], 15);
    EXPECT_EQ(G.EnPassantFile[0], 5);
}

TEST(TurnGame, ExchangesSidesAndTwiceRestores) {
    FreshNewGame();
    ASSERT_TRUE(SetUpFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kq - 0 1"));
    G.EnPassantFile[0] = 1;
    G.InCheckA[0] = 1;
    G.InCheckB[0] = 0;
    G.MoveCountA = 3;
    G.MoveCountB = 4;
    GameState before = G;
    TurnGame();
    // White king short (side B bit 0) and black queen side (side A bit 3) exchange halves.
    EXPECT_EQ(before.CastlingRights[0], 1 + 8);
    EXPECT_EQ(G.CastlingRights[0], 4 + 2);
    // En passant file 1 is mirrored to 7 - 1 = 6.
    EXPECT_EQ(G.EnPassantFile[0], 6);
    EXPECT_EQ(G.InCheckA[0], 0);
    EXPECT_EQ(G.InCheckB[0], 1);
    EXPECT_EQ(G.MoveCountA, 4);
    EXPECT_EQ(G.MoveCountB, 3);
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) {
            const int s = 21 + 10 * r + f;
            // 119 - s reflects through the board centre, e.g. 21 becomes 98, and each piece
            // changes colour.
            EXPECT_EQ(G.GameBoard[s], SwapPieceColour(before.GameBoard[119 - s])) << s;
        }
    EXPECT_EQ(G.SideToMove, before.SideToMove);
    EXPECT_EQ(G.HalfMoveClock, before.HalfMoveClock);
    // A second turn must restore the board byte for byte and clear the flipped flag.
    TurnGame();
    EXPECT_EQ(std::memcmp(G.GameBoard, before.GameBoard, BoardSize), 0);
    EXPECT_EQ(G.CastlingRights[0], before.CastlingRights[0]);
    EXPECT_EQ(G.EnPassantFile[0], before.EnPassantFile[0]);
    EXPECT_EQ(G.InCheckA[0], before.InCheckA[0]);
    EXPECT_EQ(G.InCheckB[0], before.InCheckB[0]);
    EXPECT_EQ(G.MoveCountA, before.MoveCountA);
    EXPECT_EQ(G.MoveCountB, before.MoveCountB);
    EXPECT_EQ(G.BoardFlipped, 0);
}

// Codes below 10 gain 10, codes above 10 lose 10, and 10 maps to itself.
TEST(TurnGame, SwapPieceColour) {
    const uint8_t cases[][2] = {{10, 10}, {6, 16}, {14, 4}, {1, 11}, {15, 5}};
    for (const auto& c : cases) EXPECT_EQ(SwapPieceColour(c[0]), c[1]) << int(c[0]);
}

TEST(GameRecord, StopsRecordingAtItsEnd) {
    FreshNewGame();
    // Move i records from 21 + i % 78, to i % 7 and promotion i % 5, so entry 0 holds 0 in both
    // the to and promotion arrays.
    for (int i = 0; i < RecordSize + 50; ++i)
        RecordPlayedMove(uint8_t(21 + i % 78), uint8_t(i % 7), uint8_t(i % 5));
    EXPECT_EQ(G.HalfMoveCount, RecordSize + 50);
    // The last entry holds the last recorded move; the arrays beside it are untouched.
    EXPECT_EQ(G.PlayedFrom[RecordSize - 1], 21 + (RecordSize - 1) % 78);
    EXPECT_EQ(G.PlayedTo[0], 0);
    EXPECT_EQ(G.PlayedPromotion[0], 0);
    EXPECT_EQ(G.PlayedTo[RecordSize - 1], (RecordSize - 1) % 7);
}

TEST(GameRecord, RepetitionHistoryCoversEveryClockValue) {
    // HalfMoveClock never exceeds 255, so a history longer than 255 keeps every clock-indexed
    // write in range.
    static_assert(RepetitionSize > UINT8_MAX, "HalfMoveClock is a byte and indexes the history");
    FreshNewGame();
    // Plays reversible moves until the clock passes its byte range; every entry written stays inside.
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // 260 moves push the clock past a byte; entries 251 and 255 are one four-move cycle apart, so
    // they must hold the same position's key.
    for (int i = 0; i < 260; ++i) ASSERT_TRUE(PlayGameMove(cycle[i % 4])) << i;
    EXPECT_EQ(G.RepetitionHash[255], G.RepetitionHash[251]);
}

} // namespace
