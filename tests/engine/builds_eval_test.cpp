// The earlier builds' piece tables and evaluations: the examples of the 1.8 evaluation (passed
// pawns, the trade term, the wrong bishop, the positional factor) and the differences of 2.1 and
// 2.0 (islands and majorities, the first lazy exit).
#include <gtest/gtest.h>

#include <string>

#include "engine/board.h"
#include "engine/builds.h"
#include "engine/evaluate.h"
#include "engine/evaluate18.h"
#include "engine/evaluate_pawns.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "playout_util.h"

namespace {

// A fresh engine of the active build on the FEN (side A is Black), ready to evaluate.
void SetUpBuildPosition(const std::string& fen) {
    StartFreshEngine();
    Cfg.SpeculativeFactor = Rules.SpeculativeDefault;
    ASSERT_TRUE(SetUpFen(fen));
    CopyGameBoardToSearchBoard();
    G.Ply = 1;
    G.CurrentMoveIndex[1] = 0;
    Sr.EvalBoundUpper = Scores.StartScore;
    Sr.EvalBoundLower = -Scores.StartScore;
    PrepareEvaluation18();
}

EvalScan Scan() {
    EvalScan e;
    e.Material = 0;
    e.Factor = Cfg.SpeculativeFactor;
    e.Occupied = 0;
    ScanSearchBoard(e);
    return e;
}

struct TableCase {
    const BuildProfile* Build;
    const char* Name;
    int Pawn, Knight, Bishop, Queen, PawnTenth;
    int Knight20, Knight22, Knight30, Knight70, Knight53; // KnightSquareTable at (row, file)
    int Rook53, Rook60;
};

TEST(BuildTables, PieceValuesAndSquareTables) {
    const TableCase cases[] = {
        {&Build24, "2.4", 86, 300, 305, 960, 8, -3, 4, -3, -18, 6, 3, 7},
        {&Build21, "2.1", 82, 305, 310, 960, 8, 1, 3, 2, -18, 6, 3, 7},
        {&Build20, "2.0", 100, 305, 310, 960, 10, 1, 3, 2, -2, 6, 3, 7},
        {&Build18, "1.8", 100, 305, 310, 940, 10, 1, 3, 2, -2, 5, 2, 6},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BuildScope scope(*c.Build);
        StartFreshEngine();
        EXPECT_EQ(PT.PieceValue[PawnA], c.Pawn);
        EXPECT_EQ(PT.PieceValue[PawnB], -c.Pawn);
        EXPECT_EQ(PT.PieceValue[KnightA], c.Knight);
        EXPECT_EQ(PT.PieceValue[BishopB], -c.Bishop);
        EXPECT_EQ(PT.PieceValue[QueenA], c.Queen);
        EXPECT_EQ(PT.PieceValue[RookA], 480);
        EXPECT_EQ(PT.PieceValue[KingA], 5000);
        EXPECT_EQ(PT.PieceValueTenth[PawnA], c.PawnTenth);
        const int16_t* n = PT.KnightSquareTable;
        EXPECT_EQ(n[16], c.Knight20);
        EXPECT_EQ(n[23], c.Knight20);
        EXPECT_EQ(n[18], c.Knight22);
        EXPECT_EQ(n[21], c.Knight22);
        EXPECT_EQ(n[24], c.Knight30);
        EXPECT_EQ(n[31], c.Knight30);
        EXPECT_EQ(n[56], c.Knight70);
        EXPECT_EQ(n[63], c.Knight70);
        EXPECT_EQ(n[43], c.Knight53);
        EXPECT_EQ(PT.RookSquareTable[43], c.Rook53);
        EXPECT_EQ(PT.RookSquareTable[48], c.Rook60);
        EXPECT_EQ(PT.RookSquareTable[55], c.Rook60);
    }
}

struct PawnCase {
    const char* Name;
    const char* Fen;
    int Score;
};

// Side A is Black: its pawns advance toward rank 1, (6, 3) is d2.
TEST(BuildEval18, PawnStructure) {
    const PawnCase cases[] = {
        // Passed 48; the island 2, isolated 1, unsupported 3.
        {"passed pawn on (6, 3)", "4k3/8/8/8/8/8/3p4/K7 w - - 0 1", 48 - 2 - 1 - 3},
        // Passed 42; the island 2, edge 7, isolated 1, unsupported 2.
        {"passed pawn on (6, 0)", "4k3/8/8/8/8/8/p7/7K w - - 0 1", 42 - 2 - 7 - 1 - 2},
        // Front 48, rear (16 + 8) div 2 = 12; the rear one in the centre 7; island 2, doubled 8,
        // isolated 2, unsupported 3 each.
        {"two passed pawns on file 3", "4k3/8/8/8/3p4/8/3p4/K7 w - - 0 1", 48 + 12 + 7 - 2 - 8 - 2 - 6},
        // Every island costs 2, the first one included: two islands of one pawn each on files 1 and 6,
        // each passed (a = 1: 3), edge-near (2 x (3 - 1)), isolated and unsupported.
        {"two islands on the home row", "4k3/1p4p1/8/8/8/8/8/K7 w - - 0 1", 2 * (3 - 2 - 4 - 1 - 3)},
        // The twin: a side B pawn on (1, 3) is worth the same for side B.
        {"side B passed pawn on (1, 3)", "4k3/3P4/8/8/8/8/8/K7 b - - 0 1", -(48 - 2 - 1 - 3)},
        // Neither passed: each has an enemy pawn ahead on the adjacent file. Side A: centre 2, island,
        // isolated, unsupported; side B's pawn on (3, 4) the same with centre 7.
        {"held by an adjacent pawn", "4k3/8/3p4/4P3/8/8/8/K7 w - - 0 1", (2 - 2 - 1 - 3) - (7 - 2 - 1 - 3)},
    };
    BuildScope scope(Build18);
    for (const PawnCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUpBuildPosition(c.Fen);
        EXPECT_EQ(ComputePawnScore18(Scan()), c.Score);
    }
}

// Side A has traded pieces since the search started: the positional sum loses F per piece.
TEST(BuildEval18, TradeTerm) {
    struct Case {
        const char* Name;
        const char* Fen;
        int Low, High; // the running score S
        int Factor;
    };
    const Case cases[] = {
        {"S about 300: F = 2", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w KQkq - 0 1", 251, 360, 2},
        {"S about 100: F = 3", "rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1", -180, 250, 3},
        {"S about 600: F = 0", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/3QKBNR w Kkq - 0 1", 521, 2000, 0},
        {"S about -300: F = 5", "r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -330, -181, 5},
    };
    BuildScope scope(Build18);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUpBuildPosition(c.Fen);
        const int untraded = EvaluatePosition18();
        ASSERT_GE(untraded, c.Low);
        ASSERT_LE(untraded, c.High);
        RootNoise.RootPiecesA += 1; // one side A piece more at the root
        EXPECT_EQ(EvaluatePosition18(), untraded - c.Factor);
        RootNoise.RootPiecesA += 1;
        EXPECT_EQ(EvaluatePosition18(), untraded - 2 * c.Factor);
    }
}

// King, bishop and edge pawn against king, the bishop not of the promotion corner's colour: 1.8
// corrects wherever the defending king stands, 2.4 only when it can reach the corner.
TEST(BuildEval18, WrongBishopWhereverTheKingStands) {
    struct Case {
        const BuildProfile* Build;
        const char* Name;
        bool Far;
        bool Corrected;
    };
    // Black (side A): king e5, bishop c6 or d6, pawn a4; the white king on h8 or b2.
    auto fen = [](bool wrongBishop, bool far) {
        std::string board = far ? "7K/8/" : "8/8/";
        board += wrongBishop ? "2b5/4k3/p7/8/" : "3b4/4k3/p7/8/";
        board += far ? "8/8" : "1K6/8";
        return board + " b - - 0 1";
    };
    const Case cases[] = {
        {&Build24, "2.4, king far", true, false},
        {&Build24, "2.4, king near", false, true},
        {&Build18, "1.8, king far", true, true},
        {&Build18, "1.8, king near", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BuildScope scope(*c.Build);
        SetUpBuildPosition(fen(false, c.Far));
        const int right = EvaluatePosition();
        SetUpBuildPosition(fen(true, c.Far));
        const int wrong = EvaluatePosition();
        const int drop = right - wrong;
        if (c.Corrected)
            EXPECT_GT(drop, 200) << right << " " << wrong;
        else
            EXPECT_LT(std::abs(drop), 50) << right << " " << wrong;
    }
}

// 1.8 has no mobility: the evaluation is the material plus the positional sum times the factor
// ("spe 2" gives 5).
TEST(BuildEval18, PositionalFactor) {
    BuildScope scope(Build18);
    const char* fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    SetUpBuildPosition(fen);
    const int material = ComputeMaterialBalance18();
    const int one = EvaluatePosition18();
    Cfg.SpeculativeFactor = 5;
    const int five = EvaluatePosition18();
    EXPECT_NE(one, material);
    EXPECT_EQ(five - material, 5 * (one - material));
}

// 2.1 and 2.0 charge the first pawn island too and know no majority term.
TEST(BuildEval21, IslandsAndMajorities) {
    struct Case {
        const char* Name;
        const char* Fen;
        int Difference; // 2.4's pawn score minus 2.1's
    };
    const Case cases[] = {
        {"one island", "4k3/8/8/8/8/8/3p4/K7 w - - 0 1", 2},
        {"one island that is a majority", "4k3/8/8/8/8/8/pp6/7K w - - 0 1", 2 + 5},
        {"one island each", "4k3/8/8/8/8/6P1/3p4/K7 w - - 0 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int scores[2];
        for (int i = 0; i < 2; ++i) {
            BuildScope scope(i == 0 ? Build24 : Build21);
            SetUpBuildPosition(c.Fen);
            scores[i] = ComputePawnScore(Scan());
        }
        EXPECT_EQ(scores[0] - scores[1], c.Difference);
    }
}

// The first lazy exit returns the material: 2.4 at 150 x factor from the bound, 2.1 and 2.0 at
// 75 x factor + 140.
TEST(BuildEval21, FirstLazyExit) {
    struct Case {
        const BuildProfile* Build;
        const char* Name;
        int Distance; // the upper bound this far below the material
        bool Lazy;
    };
    const Case cases[] = {
        {&Build24, "2.4 at 300", 300, true}, {&Build24, "2.4 at 299", 299, false},
        {&Build21, "2.1 at 290", 290, true}, {&Build21, "2.1 at 289", 289, false},
        {&Build20, "2.0 at 290", 290, true}, {&Build20, "2.0 at 289", 289, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BuildScope scope(*c.Build);
        SetUpBuildPosition("rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1");
        const int material = ComputeMaterialBalance();
        Sr.EvalBoundUpper = int16_t(material - c.Distance);
        Sr.EvalBoundLower = -Scores.StartScore;
        if (c.Lazy)
            EXPECT_EQ(EvaluatePosition(), material);
        else
            EXPECT_NE(EvaluatePosition(), material);
    }
}

} // namespace
