// The capture-list mode of the generators and the capture, check and reply generators, on small
// positions and along random playouts, against the full generator and make-and-test.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "engine/tactical.h"
#include "playout_util.h"

namespace {

using Move = std::pair<int, int>;
using Moves = std::vector<Move>;

bool SideAToMoveInGame() {
    return G.SideToMove != G.BoardFlipped;
}

// The node of the game position's side to move at ply 3 (side A) or 2 (side B). The capture
// margins see the node's score `best` and running bound `bound` (side A's view).
uint8_t SetUpNode(int best, int bound, uint8_t lastTo = 55) {
    const bool sideA = SideAToMoveInGame();
    const uint8_t p = sideA ? 3 : 2;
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
    G.RememberedMovesA[p - 2 < 0 ? 0 : p - 2] = G.RememberedMovesB[p - 2 < 0 ? 0 : p - 2] = {1, 1};
    G.NullMoveFlag[p - 1] = 0;
    G.CurrentMoveIndex[p - 1] = 0;
    G.MoveFrom[p - 1][0] = 21;
    G.MoveTo[p - 1][0] = lastTo;
    Sr.BestScore[p] = int16_t(best);
    Sr.SearchBounds[p + 2] = int16_t(bound);
    return p;
}

Moves Entries(uint8_t ply, int first, int last) {
    Moves m;
    for (int i = first; i <= last; ++i) m.emplace_back(G.MoveFrom[ply][i], G.MoveTo[ply][i]);
    return m;
}

Moves ListOf(uint8_t ply, uint8_t last) {
    return last == NoMoves ? Moves{} : Entries(ply, 0, last);
}

std::set<Move> SetOf(const Moves& m) {
    return {m.begin(), m.end()};
}

// Squares of the turned board: row and file both mirrored.
Moves Turned(const Moves& m) {
    Moves t;
    for (auto [f, to] : m) t.emplace_back(119 - f, 119 - to);
    return t;
}

uint8_t Generate(uint8_t p, uint8_t square) {
    return p % 2 ? GenerateSideAMoves(p, square) : GenerateSideBMoves(p, square);
}

bool IsEnemy(uint8_t p, uint8_t code) {
    return p % 2 ? PT.IsSideBPiece[code] : PT.IsSideAPiece[code];
}

bool Promotes(uint8_t p, Move m) {
    uint8_t code = G.SearchBoard[m.first];
    return p % 2 ? code == PawnA && m.second > 90 : code == PawnB && m.second < 29;
}

int CaptureValue(Move m) {
    return PT.PieceValueTenth[G.SearchBoard[m.first]] + PT.PieceValue[G.SearchBoard[m.second]];
}

// Legal moves of the node by make-and-test on the full list, counted up to `cap`.
int LegalMoves(uint8_t p, int cap) {
    uint8_t last = Generate(p, 0);
    if (last == NoMoves) return 0;
    SaveBoardAtPly(p);
    int n = 0;
    for (int i = 0; i <= last && n < cap; ++i) {
        MakeMoveFull(uint8_t(i), p);
        if ((p % 2 ? IsSideAKingAttacked() : IsSideBKingAttacked()) == 0) ++n;
        UnmakeMove(uint8_t(i), p);
    }
    return n;
}

// With the margins wide open, the capture list holds exactly the captures and the promotions of the
// full list: good captures first in order of value, then the rest of the captures, then the queen
// promotions; everything else stays behind it. The capture generator gives the same list.
void CheckCaptureList(const std::string& where) {
    const bool sideA = SideAToMoveInGame();
    const uint8_t p = SetUpNode(0, sideA ? -30000 : 30000);
    const uint8_t fullLast = Generate(p, 0);
    const Moves full = ListOf(p, fullLast);
    std::set<Move> expected;
    for (Move m : full)
        if (IsEnemy(p, G.SearchBoard[m.second]) || Promotes(p, m)) expected.insert(m);

    const uint8_t last = Generate(p, 55);
    const Moves list = ListOf(p, last);
    ASSERT_EQ(SetOf(list), expected) << where;
    ASSERT_EQ(list.size(), expected.size()) << where;
    const int scanned = G.GeneratedCount;
    EXPECT_EQ(SetOf(Entries(p, 0, scanned - 1)), SetOf(full)) << where; // nothing lost behind it
    const uint8_t pieces = G.PiecesOnBoard;

    bool seenNotGood = false, seenPromotion = false;
    int previous = sideA ? -100000 : 100000;
    for (Move m : list) {
        const bool capture = IsEnemy(p, G.SearchBoard[m.second]);
        if (!capture) {
            seenPromotion = true;
            continue;
        }
        EXPECT_FALSE(seenPromotion) << where << ": promotion before a capture";
        const int v = CaptureValue(m);
        const bool good = sideA ? v < -80 : v > 80;
        if (good) {
            EXPECT_FALSE(seenNotGood) << where << ": good capture behind a weaker one";
            EXPECT_TRUE(sideA ? v >= previous : v <= previous) << where << ": good captures out of order";
            previous = v;
        } else {
            seenNotGood = true;
        }
    }
    if (last != NoMoves && !expected.empty() && seenPromotion) {
        for (int i = 0; i <= last; ++i) EXPECT_EQ(G.MovePromotion[p][i], sideA ? QueenA : QueenB) << where;
    }

    const Moves captures = ListOf(p, sideA ? GenerateSideACaptures(p, 55) : GenerateSideBCaptures(p, 55));
    EXPECT_EQ(G.PiecesOnBoard, pieces) << where;
    ASSERT_EQ(captures.size(), list.size()) << where;
    for (size_t i = 0; i < list.size(); ++i) {
        const bool capture = IsEnemy(p, G.SearchBoard[list[i].second]);
        if (capture) { EXPECT_EQ(captures[i], list[i]) << where << " index " << i; }
    }
    EXPECT_EQ(SetOf(captures), SetOf(list)) << where;
}

TEST(CaptureList, HoldsTheCapturesAndPromotionsOfTheFullListAlongPlayouts) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        StartFreshEngine();
        ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        RandomPlayout(seed, 80, true, [&](const std::vector<std::string>& moves) {
            CheckCaptureList("seed " + std::to_string(seed) + " after " + std::to_string(moves.size()));
        });
    }
    // Positions with promotions and en passant for both sides; pieces on the edges and in the
    // corners, enemy pieces behind own ones on a ray (the capture scan skips a ray, jump or pawn
    // capture without an enemy piece on its squares).
    const char* fens[] = {
        "n1n4k/1P6/8/8/8/8/6p1/K6N w - - 0 1",
        "n1n4k/1P6/8/8/8/8/6p1/K6N b - - 0 1",
        "1n5k/P7/8/8/8/8/p4p2/KN5N w - - 0 1",
        "1n5k/P7/8/8/8/8/p4p2/KN5N b - - 0 1",
        "r5nk/6p1/8/8/8/6p1/P7/R3K2N w - - 0 1",
        "r5nk/6p1/8/8/8/6p1/P7/R3K2N b - - 0 1",
        "q3k2b/1P6/8/3B4/8/8/1r6/Q3K2B w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    };
    for (const char* fen : fens)
        for (bool turned : {false, true}) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(fen, turned)) << fen;
            CheckCaptureList(std::string(fen) + (turned ? " turned" : ""));
        }
}

struct MarginCase {
    const char* What;
    const char* Fen; // Black to move: side A unturned, side B turned
    int Best, Bound;
    uint8_t Square;
    Moves Expected; // unturned squares
    bool AfterNullMove = false;
};

// s = 2: a capture stays when best + victim > bound - 150; onto the square when it is above
// bound - 302, or bound - 502 with six pieces or fewer.
const MarginCase MarginCases[] = {
    {"rook and knight pass, pawns do not",
     "7k/3n3r/1p6/2P1N3/8/8/7R/K7 b - - 0 1",
     0,
     400,
     55,
     {{38, 88}, {34, 55}}},
    {"onto the square the pawns pass too",
     "7k/3n3r/1p6/2P1N3/8/8/7R/K7 b - - 0 1",
     0,
     350,
     53,
     {{38, 88}, {34, 55}, {42, 53}, {34, 53}}},
    {"the score counts", "7k/3n3r/1p6/2P1N3/8/8/7R/K7 b - - 0 1", -100, 400, 53, {{38, 88}}},
    {"nothing passes", "7k/3n3r/1p6/2P1N3/8/8/7R/K7 b - - 0 1", 0, 700, 55, {}},
    {"recaptures first among the not good",
     "3q3k/8/1p3n2/P2P4/8/8/8/K7 b - - 0 1",
     0,
     -30000,
     54,
     {{46, 54}, {24, 54}, {42, 51}}},
    {"no recapture order after a null move",
     "3q3k/8/1p3n2/P2P4/8/8/8/K7 b - - 0 1",
     0,
     -30000,
     54,
     {{42, 51}, {46, 54}, {24, 54}},
     true},
    {"six pieces: wider margin onto the square",
     "6nk/8/1p6/2P5/8/8/8/K3N3 b - - 0 1",
     0,
     500,
     53,
     {{42, 53}}},
    {"seven pieces: narrower margin", "6nk/8/1p6/2P5/8/8/7P/K3N3 b - - 0 1", 0, 500, 53, {}},
};

TEST(CaptureList, MarginsSortAndRecapturesInBothOrientations) {
    for (const MarginCase& c : MarginCases)
        for (bool turned : {false, true}) {
            StartFreshEngine();
            Cfg.SpeculativeFactor = 2;
            ASSERT_TRUE(SetUpFen(c.Fen, turned));
            const uint8_t square = turned ? uint8_t(119 - c.Square) : c.Square;
            const uint8_t p = turned ? SetUpNode(-c.Best, -c.Bound) : SetUpNode(c.Best, c.Bound);
            if (c.AfterNullMove) G.NullMoveFlag[p - 1] = 1;
            const Moves list = ListOf(p, Generate(p, square));
            EXPECT_EQ(list, turned ? Turned(c.Expected) : c.Expected) << c.What << (turned ? " turned" : "");
        }
}

// The promotions keep the order of the scan, which runs the other way for side B.
TEST(CaptureList, QueenPromotionsBehindTheCapturesWithoutUnderPromotions) {
    for (bool turned : {false, true}) {
        StartFreshEngine();
        ASSERT_TRUE(SetUpFen("7k/8/8/8/8/3K4/1p5p/6N1 b - - 0 1", turned));
        const uint8_t p = SetUpNode(0, turned ? 30000 : -30000);
        const Moves list = ListOf(p, Generate(p, 55));
        EXPECT_EQ(list,
                  turned ? (Moves{{31, 22}, {31, 21}, {37, 27}}) : (Moves{{88, 97}, {82, 92}, {88, 98}}));
        for (int i = 0; i < int(list.size()); ++i) EXPECT_EQ(G.MovePromotion[p][i], turned ? QueenB : QueenA);
    }
}

TEST(CapturesOnSquare, CheapestAttackerFirstAndRaysStopAtTheFirstPiece) {
    struct Case {
        const char* Fen;
        uint8_t Square;
        Moves Expected;
    } cases[] = {
        // Pawn d6 and knight d7 take e5; the queen b8 stands behind the pawn.
        {"1q5k/3n4/3p4/4N3/8/8/8/K7 b - - 0 1", 55, {{44, 55}, {34, 55}}},
        // King f6 found with the pawns, sorted last; rook e8 down the file.
        {"1q2r3/3n4/3p1k2/4N3/8/8/8/K7 b - - 0 1", 55, {{44, 55}, {34, 55}, {25, 55}, {46, 55}}},
        // Bishop and queen on the diagonals, the king beside.
        {"7K/8/2b5/5k2/4N3/8/6q1/8 b - - 0 1", 65, {{43, 65}, {87, 65}, {56, 65}}},
        {"4k3/8/8/8/8/8/8/K6N b - - 0 1", 98, {}},
    };
    for (const Case& c : cases)
        for (bool turned : {false, true}) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(c.Fen, turned));
            CopyGameBoardToSearchBoard();
            const uint8_t square = turned ? uint8_t(119 - c.Square) : c.Square;
            const uint8_t last =
                turned ? GenerateSideBCapturesOnSquare(square, 5) : GenerateSideACapturesOnSquare(square, 5);
            EXPECT_EQ(ListOf(5, last), turned ? Turned(c.Expected) : c.Expected)
                << c.Fen << (turned ? " turned" : "");
            for (int i = 0; last != NoMoves && i <= last; ++i) EXPECT_EQ(G.MovePromotion[5][i], QueenA);
        }
}

// The check generator against make-and-test: the capture list first, then exactly the other moves
// that give check (mode 1: also the pawn steps onto the seventh row), the board left as it was.
void CheckChecks(uint8_t mode, const std::string& where) {
    const bool sideA = SideAToMoveInGame();
    const uint8_t p = SetUpNode(0, sideA ? 400 : -400);
    const Moves full = ListOf(p, Generate(p, 0));
    const Moves captures = ListOf(p, Generate(p, 55));
    std::set<Move> expected;
    for (Move m : full) {
        if (std::find(captures.begin(), captures.end(), m) != captures.end()) continue;
        uint8_t moved = G.SearchBoard[m.first];
        G.MoveFrom[7][0] = uint8_t(m.first);
        G.MoveTo[7][0] = uint8_t(m.second);
        G.MovePromotion[7][0] = sideA ? QueenA : QueenB;
        SaveBoardAtPly(7);
        G.CastlingRights[7] = G.CastlingRights[p];
        G.KingSquareA[7] = G.KingSquareA[p];
        G.KingSquareB[7] = G.KingSquareB[p];
        MakeMoveFull(0, 7);
        bool check = (sideA ? IsSideBKingAttacked() : IsSideAKingAttacked()) == 1;
        bool seventh = sideA ? moved == PawnA && m.second >= 81 && m.second <= 88
                             : moved == PawnB && m.second >= 31 && m.second <= 38;
        UnmakeMove(0, 7);
        if (check || (mode == 1 && seventh)) expected.insert(m);
    }

    uint8_t before[BoardSize];
    std::copy(G.SearchBoard, G.SearchBoard + BoardSize, before);
    Sr.SnapshotPending = 1;
    G.LastMoveIndex[p] = 17;
    if (sideA)
        GenerateSideAChecks(mode);
    else
        GenerateSideBChecks(mode);
    const Moves list = ListOf(p, G.LastMoveIndex[p]);
    ASSERT_GE(list.size(), captures.size()) << where;
    EXPECT_EQ(Moves(list.begin(), list.begin() + captures.size()), captures) << where;
    EXPECT_EQ(SetOf(Moves(list.begin() + captures.size(), list.end())), expected) << where;
    EXPECT_EQ(list.size(), captures.size() + expected.size()) << where;
    EXPECT_TRUE(std::equal(before, before + BoardSize, G.SearchBoard)) << where;
    for (int sq = 21; sq <= 98; ++sq) {
        if (G.SearchBoard[sq] != BorderSquare) {
            ASSERT_EQ(G.BoardSnapshots[p][sq], G.SearchBoard[sq]) << where;
        }
    }
    EXPECT_EQ(Sr.SnapshotPending, 0) << where;
}

TEST(Checks, CapturesThenEveryCheckingMoveAlongPlayouts) {
    for (uint32_t seed : {11u, 12u, 13u, 14u}) {
        StartFreshEngine();
        ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        RandomPlayout(seed, 80, true, [&](const std::vector<std::string>& moves) {
            for (uint8_t mode : {0, 1})
                CheckChecks(mode, "seed " + std::to_string(seed) + " after " + std::to_string(moves.size()) +
                                      " mode " + std::to_string(mode));
        });
    }
}

TEST(Checks, SmallPositionsInBothOrientations) {
    struct Case {
        const char* What;
        const char* Fen;
        uint8_t Mode;
        Moves Expected; // unturned
    } cases[] = {
        // Rook b7 checks on b1 and a7; no captures.
        {"checks only", "8/1r5k/8/8/8/8/8/K7 b - - 0 1", 0, {{32, 92}, {32, 31}}},
        {"neither captures nor checks", "7k/8/8/8/8/8/8/K7 b - - 0 1", 0, {}},
        // Pawn e3 steps to e2 (row 6 of Black's frame) without check: kept in mode 1 only.
        {"pawn step onto the seventh row, mode 0", "7k/8/8/8/8/4p3/8/K7 b - - 0 1", 0, {}},
        {"pawn step onto the seventh row, mode 1", "7k/8/8/8/8/4p3/8/K7 b - - 0 1", 1, {{75, 85}}},
    };
    for (const Case& c : cases)
        for (bool turned : {false, true}) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(c.Fen, turned));
            const uint8_t p = turned ? SetUpNode(0, 30000) : SetUpNode(0, -30000);
            if (turned)
                GenerateSideBChecks(c.Mode);
            else
                GenerateSideAChecks(c.Mode);
            const Moves list = ListOf(p, G.LastMoveIndex[p]);
            EXPECT_EQ(SetOf(list), SetOf(turned ? Turned(c.Expected) : c.Expected))
                << c.What << (turned ? " turned" : "");
            EXPECT_EQ(list.size(), c.Expected.size()) << c.What;
        }
}

// Set-ups where a move's check comes from afar or from more than its two squares: the check
// generator against make-and-test in both modes and orientations.
TEST(Checks, UncoveredAndUnusualChecksAgainstMakeAndTest) {
    struct Case {
        const char* Fen;
        Moves Shifts; // then on the game board (unturned squares), for what only a set-up can give
    } cases[] = {
        // Knight d5 and pawn c6 stand before bishop b7 and rook d8 on the king's lines.
        {"3r3k/1b6/2p5/3N4/8/5K2/8/8 b - - 0 1", {}},
        // King d5 between its rook d8 and the enemy king d1: every step off the file uncovers.
        {"3r4/8/8/3k4/8/8/8/3K4 b - - 0 1", {}},
        // En passant d4xe3 opens rook a4 onto king h4.
        {"8/8/8/8/r2pP2K/8/8/k7 b - e3 0 1", {}},
        // Castling puts rook h8 on f8 against king f1; a promotion on b1 checks along the row.
        {"4k2r/8/8/8/8/8/1p6/5K2 b k - 0 1", {}},
        // Rook a2 onto a1: king d1 is in check before Black moves; king c3 may step beside it.
        {"8/8/8/8/8/2k5/r7/3K4 b - - 0 1", {{81, 91}}},
        // Pawns a7 and h7 onto their own first row (a double step from there), a queen on a
        // crowded line, a pawn one step from promotion.
        {"6k1/p6p/3q4/8/3P4/8/3K2p1/8 b - - 0 1", {{31, 21}, {38, 28}}},
    };
    for (const Case& c : cases)
        for (bool turned : {false, true})
            for (uint8_t mode : {0, 1}) {
                StartFreshEngine();
                ASSERT_TRUE(SetUpFen(c.Fen, turned)) << c.Fen;
                for (Move m : c.Shifts)
                    std::swap(G.GameBoard[turned ? 119 - m.first : m.first],
                              G.GameBoard[turned ? 119 - m.second : m.second]);
                CheckChecks(mode,
                            std::string(c.Fen) + (turned ? " turned" : "") + " mode " + std::to_string(mode));
            }
}

TEST(Checks, HashMoveGoesFirst) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen("8/1r5k/8/8/8/8/8/K7 b - - 0 1"));
    const uint8_t p = SetUpNode(0, -30000);
    GenerateSideAChecks(0);
    EXPECT_EQ(ListOf(p, G.LastMoveIndex[p]), (Moves{{32, 92}, {32, 31}}));
    G.HashMove = {32, 31};
    GenerateSideAChecks(0);
    EXPECT_EQ(ListOf(p, G.LastMoveIndex[p]), (Moves{{32, 31}, {32, 92}}));
}

TEST(LegalReplies, CountedUpToTwoAlongPlayouts) {
    for (uint32_t seed : {21u, 22u, 23u}) {
        StartFreshEngine();
        ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        RandomPlayout(seed, 120, true, [&](const std::vector<std::string>& moves) {
            const uint8_t p = SetUpNode(0, 0);
            const int expected = LegalMoves(p, 2);
            G.LastMoveIndex[p] = Generate(p, 0);
            EXPECT_EQ(p % 2 ? CountSideALegalMoves() : CountSideBLegalMoves(), expected)
                << "seed " << seed << " after " << moves.size();
        });
    }
}

TEST(LegalReplies, SingleReplyCasesInBothOrientations) {
    struct Case {
        const char* Fen;
        uint8_t Expected;
    } cases[] = {
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 0}, // stalemate: no legal move
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 1},  // only Kb8
        {"k7/8/1K6/8/8/8/8/8 b - - 0 1", 1},   // only Kb8
        {"k7/8/8/8/8/8/8/K7 b - - 0 1", 2},    // three moves, counting stops at two
        {"1k6/8/1K6/8/8/8/8/R7 b - - 0 1", 1}, // only Kc8
        {"1k6/8/8/8/8/8/8/KR6 b - - 0 1", 2},  // in check with four replies
        {"k7/8/1K6/8/8/8/8/R7 b - - 0 1", 1},  // in check, only Kb8
    };
    for (const Case& c : cases)
        for (bool turned : {false, true}) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(c.Fen, turned));
            const uint8_t p = SetUpNode(0, 0);
            ASSERT_EQ(LegalMoves(p, 2), c.Expected) << c.Fen << " (make-and-test)";
            G.LastMoveIndex[p] = Generate(p, 0);
            EXPECT_EQ(p % 2 ? CountSideALegalMoves() : CountSideBLegalMoves(), c.Expected)
                << c.Fen << (turned ? " turned" : "");
        }
}

} // namespace
