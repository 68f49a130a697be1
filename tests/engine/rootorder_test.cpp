// Root move ordering: preferred moves, captures in generation order, quiet moves by their
// one-move look-ahead, for side A at the root and side B at ply 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/evaluate.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/rootorder.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

using Move = std::pair<int, int>;

// The game position's side to move at ply 1 (side A) or 2 (side B), its full list generated.
uint8_t SetUpPly() {
    const bool sideA = G.SideToMove != G.BoardFlipped;
    const uint8_t p = sideA ? 1 : 2;
    CopyGameBoardToSearchBoard();
    G.CastlingRights[p] = G.CastlingRights[0];
    G.EnPassantFile[p] = G.EnPassantFile[0];
    for (int sq = 21; sq <= 98; ++sq) {
        if (G.SearchBoard[sq] == KingA) G.KingSquareA[p] = uint8_t(sq);
        if (G.SearchBoard[sq] == KingB) G.KingSquareB[p] = uint8_t(sq);
    }
    G.InCheckA[p] = IsSideAKingAttacked();
    G.InCheckB[p] = IsSideBKingAttacked();
    G.Ply = p;
    G.HashMove = {21, 21};
    G.RememberedMovesA[p] = G.RememberedMovesB[p] = {1, 1};
    G.LastMoveIndex[p] = sideA ? GenerateSideAMoves(p, 0) : GenerateSideBMoves(p, 0);
    return p;
}

std::vector<Move> ListAt(uint8_t p) {
    std::vector<Move> m;
    for (int i = 0; i <= G.LastMoveIndex[p]; ++i) m.emplace_back(G.MoveFrom[p][i], G.MoveTo[p][i]);
    return m;
}

int IndexOf(uint8_t p, Move m) {
    for (int i = 0; i <= G.LastMoveIndex[p]; ++i)
        if (G.MoveFrom[p][i] == m.first && G.MoveTo[p][i] == m.second) return i;
    return -1;
}

// Static score after the quiet move, with the window open, on the ply's board (left unchanged).
int EvaluationAfter(uint8_t p, Move m) {
    const int i = IndexOf(p, m);
    EXPECT_GE(i, 0);
    G.MoveFrom[9][0] = uint8_t(m.first);
    G.MoveTo[9][0] = uint8_t(m.second);
    G.MovePromotion[9][0] = G.MovePromotion[p][i];
    G.KingSquareA[9] = G.KingSquareA[p];
    G.KingSquareB[9] = G.KingSquareB[p];
    SaveBoardAtPly(9);
    MakeMove(0, 9);
    Sr.EvalBoundUpper = 31000;
    Sr.EvalBoundLower = -31000;
    const int s = EvaluatePosition();
    UnmakeMove(0, 9);
    return s;
}

Move Mirror(Move m, bool turned) {
    return turned ? Move{119 - m.first, 119 - m.second} : m;
}

// Black to move: d8 queen, c4 knight, h8 king; White: a1 king, pawns e4 (guards d5), e3 (guards d4)
// and h4.
const char* Fen = "3q3k/8/8/8/2n1P2P/4P3/8/K7 b - - 0 1";
const Move QueenD4{24, 64}, QueenD5{24, 54}, KnightB2{63, 82}, KnightTakesE3{63, 75}, QueenTakesH4{24, 68};

TEST(RootOrder, PreferredMovesCapturesThenQuietMovesByLookAhead) {
    for (bool turned : {false, true}) {
        StartFreshEngine();
        Cfg.SpeculativeFactor = 2;
        ASSERT_TRUE(SetUpFen(Fen, turned));
        const uint8_t p = SetUpPly();
        const bool sideA = p == 1;
        const int sign = sideA ? 1 : -1;
        const int f = Cfg.SpeculativeFactor;

        // Expected look-ahead scores, from the position before the ordering.
        const int queenD5 =
            EvaluationAfter(p, Mirror(QueenD5, turned)) - sign * (3 * f + 960 - 86);      // pawn takes
        const int knightB2 = EvaluationAfter(p, Mirror(KnightB2, turned)) - sign * 3 * f; // only the king
        // Check, but the e3 pawn takes.
        const int queenD4 = EvaluationAfter(p, Mirror(QueenD4, turned)) + sign * (2 * f - 3 * f - (960 - 86));
        const std::vector<Move> generated = ListAt(p);
        const int firstCapture = IndexOf(p, Mirror(KnightTakesE3, turned));
        ASSERT_EQ(firstCapture + 1, IndexOf(p, Mirror(QueenTakesH4, turned)));

        G.HashMove = {uint8_t(Mirror(QueenD4, turned).first), uint8_t(Mirror(QueenD4, turned).second)};
        G.RememberedMovesA[p] = G.HashMove; // the hash move wins
        G.RememberedMovesB[p] = {uint8_t(Mirror(KnightB2, turned).first),
                                 uint8_t(Mirror(KnightB2, turned).second)};
        uint8_t board[BoardSize];
        std::copy(G.SearchBoard, G.SearchBoard + BoardSize, board);
        OrderRootMoves();

        const char* where = turned ? "side B at ply 2" : "side A at the root";
        EXPECT_TRUE(std::equal(board, board + BoardSize, G.SearchBoard)) << where;
        EXPECT_EQ(Sr.EvalBoundUpper, 31000);
        EXPECT_EQ(Sr.EvalBoundLower, -31000);
        const std::vector<Move> list = ListAt(p);
        ASSERT_EQ(list.size(), generated.size());
        EXPECT_EQ(list[0], Mirror(QueenD4, turned)) << where;
        EXPECT_EQ(list[1], Mirror(KnightB2, turned)) << where;
        EXPECT_EQ(list[2], Mirror(KnightTakesE3, turned)) << where;
        EXPECT_EQ(list[3], Mirror(QueenTakesH4, turned)) << where;
        EXPECT_EQ(Sr.MoveScores[0], sign * 28000) << where;
        EXPECT_EQ(Sr.MoveScores[1], sign * 27998) << where;
        EXPECT_EQ(Sr.MoveScores[2], sign * (26000 - firstCapture)) << where;
        EXPECT_EQ(Sr.MoveScores[3], sign * (26000 - firstCapture - 1)) << where;
        const int d5 = IndexOf(p, Mirror(QueenD5, turned));
        ASSERT_GT(d5, 3);
        EXPECT_EQ(Sr.MoveScores[d5], queenD5) << where;
        // Without the preferences the look-ahead scores show.
        for (size_t i = 4; i < list.size(); ++i) {
            EXPECT_TRUE(sign * Sr.MoveScores[i - 1] >= sign * Sr.MoveScores[i]) << where << " at " << i;
            EXPECT_LT(sign * Sr.MoveScores[i], 26000 - 300) << where;
        }
        std::vector<Move> sortedGenerated = generated, sortedList = list;
        std::sort(sortedGenerated.begin(), sortedGenerated.end());
        std::sort(sortedList.begin(), sortedList.end());
        EXPECT_EQ(sortedList, sortedGenerated) << where;

        // The same list again without preferred moves: the check and the king-only square show.
        SetUpPly();
        OrderRootMoves();
        EXPECT_EQ(Sr.MoveScores[IndexOf(p, Mirror(KnightB2, turned))], knightB2) << where;
        EXPECT_EQ(Sr.MoveScores[IndexOf(p, Mirror(QueenD4, turned))], queenD4) << where;
    }
}

TEST(RootOrder, AListOfOneMoveIsLeftAlone) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen(Fen));
    const uint8_t p = SetUpPly();
    G.LastMoveIndex[p] = 0;
    const std::vector<Move> before = ListAt(p);
    Sr.MoveScores[0] = 1234;
    Sr.EvalBoundUpper = 17;
    OrderRootMoves();
    EXPECT_EQ(ListAt(p), before);
    EXPECT_EQ(Sr.MoveScores[0], 1234);
    EXPECT_EQ(Sr.EvalBoundUpper, 17); // nothing was evaluated
}

// The root's legality filter leaves its last move tried on the search board; the ordering must
// still score the moves of the root position, and leave that position on the board.
TEST(RootOrder, RootOrderingStartsFromTheRootPosition) {
    for (uint32_t seed : {31u, 32u}) {
        StartFreshEngine();
        ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true));
        RandomPlayout(seed, 30, false, [&](const std::vector<std::string>&) {
            if (G.SideToMove == G.BoardFlipped) return; // side A positions only
            const uint8_t p = SetUpPly();
            if (G.LastMoveIndex[p] == NoMoves || G.LastMoveIndex[p] < 1) return;
            OrderRootMoves();
            const std::vector<Move> clean = ListAt(p);
            const std::vector<int16_t> scores(Sr.MoveScores, Sr.MoveScores + clean.size());

            SetUpPly();
            MakeMoveFull(G.LastMoveIndex[p], p); // the filter's last move tried
            OrderRootMoves();
            EXPECT_EQ(ListAt(p), clean);
            EXPECT_EQ(std::vector<int16_t>(Sr.MoveScores, Sr.MoveScores + clean.size()), scores);
            for (int sq = 21; sq <= 98; ++sq) ASSERT_EQ(G.SearchBoard[sq], G.GameBoard[sq]);
        });
    }
}

} // namespace
