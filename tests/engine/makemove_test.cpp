// Making and unmaking moves: board changes, the next ply's rights and en-passant file, round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/board.h"
#include "engine/makemove.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

// A square index of the engine's board and the piece code written straight onto it.
struct Placed {
    int Square;
    uint8_t Code;
};

// The board starts from the new-game board with Pieces written over it; After lists only the
// squares the move changes besides the from square, and NextRights and NextEnPassant are the
// values expected at the ply after Ply.
struct MoveCase {
    const char* Name;
    uint8_t Flipped;
    std::vector<Placed> Pieces;
    uint8_t Rights;
    int From, To;
    uint8_t Promotion;
    std::vector<Placed> After; // squares that change (the from square always becomes empty)
    uint8_t NextRights;
    uint8_t NextEnPassant;
};

// Every case stores its move at ply 3, list index 4, so the rights, en-passant file and king
// squares it produces are read at ply 4.
const uint8_t Ply = 3;

// Squares not named in the case keep what NewGame put there. The king squares 77 and 78 are
// markers: the test expects them copied unchanged to the next ply unless the moving piece is that
// side's king.
void SetUpBoard(const MoveCase& c) {
    StartFreshEngine();
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
    G.BoardFlipped = c.Flipped;
    for (const Placed& p : c.Pieces) G.SearchBoard[p.Square] = p.Code;
    G.CastlingRights[Ply] = c.Rights;
    G.EnPassantFile[Ply] = 10;
    G.KingSquareA[Ply] = 77;
    G.KingSquareB[Ply] = 78;
    G.MoveFrom[Ply][4] = uint8_t(c.From);
    G.MoveTo[Ply][4] = uint8_t(c.To);
    G.MovePromotion[Ply][4] = c.Promotion;
}

// Worked examples: a double step from 35 to 55 with a side B pawn on 54 sets en-passant file 4,
// but 10 when alone. A short castling takes rights 15 to 3 for side A and to 12 for side B. A
// single rook move clears one bit, giving 14, 11 or 7. Out-of-range promotion code 9 lands as 5,
// and side B given side A's code 3 gets 15.
const MoveCase Cases[] = {
    {"pawn double step beside a pawn", 0, {{35, 1}, {54, 11}}, 15, 35, 55, 5, {{55, 1}}, 15, 4},
    {"pawn double step alone", 0, {{35, 1}}, 15, 35, 55, 5, {{55, 1}}, 15, 10},
    {"side B double step", 0, {{84, 11}, {63, 1}}, 15, 84, 64, 15, {{64, 11}}, 15, 3},
    {"side B en passant", 0, {{64, 11}, {65, 1}}, 15, 64, 55, 15, {{55, 11}, {65, 10}}, 15, 10},
    {"side A en passant", 0, {{65, 1}, {66, 11}}, 15, 65, 76, 5, {{76, 1}, {66, 10}}, 15, 10},
    {"promotion to knight", 0, {{84, 1}}, 15, 84, 94, 2, {{94, 2}}, 15, 10},
    {"promotion code out of range", 0, {{84, 1}}, 15, 84, 94, 9, {{94, 5}}, 15, 10},
    {"side B promotion to rook", 0, {{34, 11}}, 15, 34, 24, 14, {{24, 14}}, 15, 10},
    {"side B promotion code of side A", 0, {{34, 11}}, 15, 34, 24, 3, {{24, 15}}, 15, 10},
    {"side A short castling", 0, {{25, 6}, {28, 4}}, 15, 25, 27, 5, {{27, 6}, {26, 4}, {28, 10}}, 3, 10},
    {"side A long castling", 0, {{25, 6}, {21, 4}}, 15, 25, 23, 5, {{23, 6}, {24, 4}, {21, 10}}, 3, 10},
    {"side A short castling flipped",
     1,
     {{24, 6}, {21, 4}},
     15,
     24,
     22,
     5,
     {{22, 6}, {23, 4}, {21, 10}},
     3,
     10},
    {"side A long castling flipped",
     1,
     {{24, 6}, {28, 4}},
     15,
     24,
     26,
     5,
     {{26, 6}, {25, 4}, {28, 10}},
     3,
     10},
    {"side B short castling", 0, {{95, 16}, {98, 14}}, 15, 95, 97, 5, {{97, 16}, {96, 14}, {98, 10}}, 12, 10},
    {"side B long castling", 0, {{95, 16}, {91, 14}}, 15, 95, 93, 5, {{93, 16}, {94, 14}, {91, 10}}, 12, 10},
    {"side B short castling flipped",
     1,
     {{94, 16}, {91, 14}},
     15,
     94,
     92,
     5,
     {{92, 16}, {93, 14}, {91, 10}},
     12,
     10},
    {"side B long castling flipped",
     1,
     {{94, 16}, {98, 14}},
     15,
     94,
     96,
     5,
     {{96, 16}, {95, 14}, {98, 10}},
     12,
     10},
    {"king step from home", 0, {{25, 6}}, 15, 25, 35, 5, {{35, 6}}, 3, 10},
    {"side B short rook", 0, {{98, 14}}, 15, 98, 88, 5, {{88, 14}}, 14, 10},
    {"side B short rook, right already gone", 0, {{98, 14}}, 14, 98, 88, 5, {{88, 14}}, 14, 10},
    {"side A short rook flipped", 1, {{21, 4}}, 15, 21, 31, 5, {{31, 4}}, 11, 10},
    {"side A long rook", 0, {{21, 4}}, 15, 21, 31, 5, {{31, 4}}, 7, 10},
    // Taking a rook on its corner takes that corner's castling right.
    {"side A takes the short corner rook", 0, {{43, 3}, {98, 14}}, 15, 43, 98, 5, {{98, 3}}, 14, 10},
    {"side A takes the long corner rook", 0, {{42, 5}, {91, 14}}, 15, 42, 91, 5, {{91, 5}}, 13, 10},
    {"side A takes the short corner rook flipped", 1, {{42, 5}, {91, 14}}, 15, 42, 91, 5, {{91, 5}}, 14, 10},
    {"side B takes the short corner rook", 0, {{72, 15}, {28, 4}}, 15, 72, 28, 5, {{28, 15}}, 11, 10},
    {"side B takes the long corner rook", 0, {{76, 13}, {21, 4}}, 15, 76, 21, 5, {{21, 13}}, 7, 10},
    {"side B takes the long corner rook flipped", 1, {{76, 13}, {21, 4}}, 15, 76, 21, 5, {{21, 13}}, 11, 10},
    {"pawn takes the corner rook promoting", 0, {{87, 1}, {98, 14}}, 15, 87, 98, 5, {{98, 5}}, 14, 10},
    {"corner rook takes corner rook", 0, {{28, 4}, {98, 14}}, 15, 28, 98, 5, {{98, 4}}, 10, 10},
};

// For each case the board after the move must equal the board before it with the from square
// emptied and the After squares written. Unmaking must then give back every square.
TEST(MakeMoveFull, BoardAndNextPlyAndRoundTrip) {
    for (const MoveCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        SetUpBoard(c);
        uint8_t before[BoardSize];
        std::memcpy(before, G.SearchBoard, BoardSize);
        // The board is saved at Ply before the move; the test expects UnmakeMove to bring this
        // saved board back.
        SaveBoardAtPly(Ply);
        MakeMoveFull(4, Ply);
        uint8_t expected[BoardSize];
        std::memcpy(expected, before, BoardSize);
        expected[c.From] = EmptySquare;
        for (const Placed& p : c.After) expected[p.Square] = p.Code;
        for (int s = 0; s < BoardSize; ++s) EXPECT_EQ(G.SearchBoard[s], expected[s]) << "square " << s;
        EXPECT_EQ(G.CastlingRights[Ply + 1], c.NextRights);
        EXPECT_EQ(G.EnPassantFile[Ply + 1], c.NextEnPassant);
        // Whether a king moved is judged from the piece on the from square before the move, since
        // afterwards that square is empty.
        const bool kingA = before[c.From] == KingA, kingB = before[c.From] == KingB;
        EXPECT_EQ(G.KingSquareA[Ply + 1], kingA ? c.To : 77);
        EXPECT_EQ(G.KingSquareB[Ply + 1], kingB ? c.To : 78);
        UnmakeMove(4, Ply);
        for (int s = 0; s < BoardSize; ++s) EXPECT_EQ(G.SearchBoard[s], before[s]) << "unmade, square " << s;
    }
}

// MakeMove must leave exactly the board MakeMoveFull leaves, but the next ply's rights and
// en-passant file must stay untouched.
TEST(MakeMove, SameBoardButNoRightsOrEnPassant) {
    for (const MoveCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        SetUpBoard(c);
        // 99 is a value no case expects, so any write by the move is seen.
        G.CastlingRights[Ply + 1] = 99;
        G.EnPassantFile[Ply + 1] = 99;
        SaveBoardAtPly(Ply);
        MakeMoveFull(4, Ply);
        uint8_t full[BoardSize];
        std::memcpy(full, G.SearchBoard, BoardSize);
        UnmakeMove(4, Ply);
        G.CastlingRights[Ply + 1] = 99;
        G.EnPassantFile[Ply + 1] = 99;
        MakeMove(4, Ply);
        EXPECT_EQ(std::memcmp(G.SearchBoard, full, BoardSize), 0);
        EXPECT_EQ(G.CastlingRights[Ply + 1], 99);
        EXPECT_EQ(G.EnPassantFile[Ply + 1], 99);
        UnmakeMove(4, Ply);
        // After MakeMove and UnmakeMove the board must match the snapshot saved at Ply.
        EXPECT_EQ(std::memcmp(G.SearchBoard, G.BoardSnapshots[Ply], BoardSize), 0);
    }
}

// After the corner rook is taken, a rook that reaches the corner again brings no castling back.
TEST(MakeMoveFull, CapturedCornerRookRightStaysGone) {
    StartFreshEngine();
    // White: Ke1 Rh1; Black: Ke8 Ra8 Bb7 (the bishop takes h1, then the white rook comes back there).
    ASSERT_TRUE(SetUpFen("r3k3/1b6/8/8/8/8/7R/4K2R b Kq - 0 1"));
    // The bishop takes the rook on h1, removing White's short castling right.
    ASSERT_TRUE(PlayGameMove("b7h1"));
    EXPECT_EQ(G.CastlingRights[0] & 1, 0); // white short right gone
    // The other white rook returns to the h1 corner; this must not restore the right.
    ASSERT_TRUE(PlayGameMove("h2h1"));
    // A black move hands the turn back to White, so White's castling can be checked.
    ASSERT_TRUE(PlayGameMove("a8b8"));
    // With the right gone, castling short must be missing from White's legal moves.
    for (const std::string& m : LegalMoveTexts()) EXPECT_NE(m, "e1g1");
}

} // namespace
