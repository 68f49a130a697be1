// Attack counts, king tests and the possible-move tests.
#include <gtest/gtest.h>

#include <vector>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

struct Placed {
    int Square;
    uint8_t Code;
};

// Starts a fresh engine and a new game, throwing away what NewGame prints, then writes each listed
// piece onto the search board. The game board is not copied over, so the cases rely on the search
// board holding only these pieces. Side B piece codes are side A's plus 10, e.g. 1/11 pawns, 6/16
// kings.
void Board(const std::vector<Placed>& pieces, uint8_t flipped = 0) {
    StartFreshEngine();
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
    G.BoardFlipped = flipped;
    for (const Placed& p : pieces) G.SearchBoard[p.Square] = p.Code;
}

// Squares step by 1 along a rank and by 10 along a file. Here the side B rook on 28 reaches the
// side A king on 25 until a bishop fills 26.
TEST(Attacks, KingTests) {
    Board({{28, 14}, {25, 6}});
    EXPECT_EQ(IsSideAKingAttacked(), 1);
    G.SearchBoard[26] = BishopA;
    EXPECT_EQ(IsSideAKingAttacked(), 0);
    // No king of a side counts as attacked.
    EXPECT_EQ(IsSideBKingAttacked(), 1);
    // A side A pawn on 44 attacks 55 diagonally (44 + 11). Moved to 45, it covers only 54 and 56.
    Board({{55, 16}, {44, 1}});
    EXPECT_EQ(IsSideBKingAttacked(), 1);
    EXPECT_EQ(IsSideAKingAttacked(), 1);
    G.SearchBoard[44] = EmptySquare;
    G.SearchBoard[45] = PawnA;
    EXPECT_EQ(IsSideBKingAttacked(), 0);
}

TEST(Attacks, Counts) {
    struct Case {
        const char* Name;
        std::vector<Placed> Pieces;
        int Square;
        int ByA, ByB;
    } cases[] = {
        {"two rooks, the third behind", {{28, 14}, {88, 14}, {98, 14}}, 58, 0, 2},
        {"side B pawn attacks diagonally forward", {{64, 11}}, 55, 0, 1},
        {"side B pawn, other diagonal", {{64, 11}}, 53, 0, 1},
        {"side B pawn, not straight ahead", {{64, 11}}, 54, 0, 0},
        {"side A pawn toward higher squares", {{44, 1}}, 55, 1, 0},
        {"side A pawn, not backwards", {{64, 1}}, 55, 0, 0},
        {"knights of both sides", {{34, 2}, {76, 12}}, 55, 1, 1},
        {"bishop blocked by a pawn", {{22, 3}, {33, 11}}, 55, 0, 0},
        {"queen on a file and a diagonal, king beside", {{51, 5}, {77, 15}, {56, 6}}, 55, 2, 1},
        {"side B king on every neighbour", {{54, 16}, {66, 16}, {44, 16}}, 55, 0, 3},
    };
    // Each case starts from a freshly built board, so no piece carries over from the case before
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Board(c.Pieces);
        EXPECT_EQ(CountAttacksBySideA(uint8_t(c.Square)), c.ByA);
        EXPECT_EQ(CountAttacksBySideB(uint8_t(c.Square)), c.ByB);
    }
}

// The starting position is copied to the search board here, unlike in Board, so the opening pawn,
// queen and knight moves can be checked.
TEST(Attacks, PossibleMoves) {
    StartFreshEngine();
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
    CopyGameBoardToSearchBoard();
    EXPECT_EQ(IsPseudoLegalMoveSideA(31, 51), 1);
    EXPECT_EQ(IsPseudoLegalMoveSideA(31, 41), 1);
    EXPECT_EQ(IsPseudoLegalMoveSideB(81, 61), 1);
    EXPECT_EQ(IsPseudoLegalMoveSideA(81, 61), 0); // not side A's piece
    EXPECT_EQ(IsPseudoLegalMoveSideA(24, 44), 0); // queen blocked
    // A piece on 41 blocks the pawn's double step from 31 to 51, even though 51 itself is empty.
    G.SearchBoard[41] = KnightA;
    EXPECT_EQ(IsPseudoLegalMoveSideA(31, 51), 0);
    struct Case {
        const char* Name;
        std::vector<Placed> Pieces;
        uint8_t Flipped;
        int EnPassant;
        int From, To;
        bool SideA;
        int Expected;
    } cases[] = {
        {"knight to empty", {{22, 2}}, 0, 10, 22, 43, true, 1},
        {"knight takes", {{22, 2}, {43, 11}}, 0, 10, 22, 43, true, 1},
        {"knight onto own piece", {{22, 2}, {43, 1}}, 0, 10, 22, 43, true, 0},
        {"knight, wrong jump", {{22, 2}}, 0, 10, 22, 44, true, 0},
        {"king castles whatever the rights", {{25, 6}}, 0, 10, 25, 27, true, 1},
        {"king two steps off home", {{24, 6}}, 0, 10, 24, 26, true, 0},
        {"king two steps flipped home", {{24, 6}}, 1, 10, 24, 26, true, 1},
        {"side B king castles", {{95, 16}}, 0, 10, 95, 93, false, 1},
        {"rook along the file", {{21, 4}}, 0, 10, 21, 81, true, 1},
        {"rook blocked", {{21, 4}, {51, 1}}, 0, 10, 21, 81, true, 0},
        {"rook takes blocker", {{21, 4}, {51, 11}}, 0, 10, 21, 51, true, 1},
        {"rook on a diagonal", {{21, 4}}, 0, 10, 21, 32, true, 0},
        {"bishop backwards", {{66, 13}}, 0, 10, 66, 33, false, 1},
        {"queen over an empty rank", {{51, 15}}, 0, 10, 51, 58, false, 1},
        {"pawn double step blocked midway", {{32, 1}, {42, 12}}, 0, 10, 32, 52, true, 0},
        {"pawn double step off its row", {{42, 1}}, 0, 10, 42, 62, true, 0},
        {"pawn capture onto empty", {{42, 1}}, 0, 10, 42, 53, true, 0},
        {"en passant on the file", {{65, 1}, {66, 11}}, 0, 5, 65, 76, true, 1},
        {"en passant, other file", {{65, 1}, {64, 11}}, 0, 5, 65, 74, true, 0},
        {"side B en passant", {{55, 11}, {54, 1}}, 0, 3, 55, 44, false, 1},
        {"side B pawn straight onto a piece", {{55, 11}, {45, 1}}, 0, 10, 55, 45, false, 0},
        {"side B double step", {{87, 11}}, 0, 10, 87, 67, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Board(c.Pieces, c.Flipped);
        // The en passant file is read at the current ply. Cases without en passant store 10. The
        // others store the target square's last digit minus one: 5 for 76 and 3 for 44. In "other
        // file" the target 74 gives 3, not 5, so that move is refused.
        G.Ply = 4;
        G.EnPassantFile[4] = uint8_t(c.EnPassant);
        const uint8_t result = c.SideA ? IsPseudoLegalMoveSideA(uint8_t(c.From), uint8_t(c.To))
                                       : IsPseudoLegalMoveSideB(uint8_t(c.From), uint8_t(c.To));
        EXPECT_EQ(result, c.Expected);
    }
}

} // namespace
