// Static evaluation: colour symmetry against the turned game, the stated values, the lazy exits
// and the pawn-structure cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/board.h"
#include "engine/console/commands.h"
#include "engine/evaluate.h"
#include "engine/evaluate_board.h"
#include "engine/evaluate_pawns.h"
#include "engine/hash.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "evaluate_util.h"
#include "playout_util.h"

namespace {

void FreshEvaluation(int factor = 2) {
    StartFreshEngine();
    Cfg.VaryMoves = 0;
    Cfg.Contempt = 0;
    Cfg.StrengthLevel = 0;
    Cfg.SpeculativeFactor = uint8_t(factor);
}

void FullWindow() {
    Sr.EvalBoundLower = -31000;
    Sr.EvalBoundUpper = 31000;
}

// The game position from FEN on the search board (Black is side A unless turned).
void Load(const std::string& fen, bool turned = false) {
    ASSERT_TRUE(SetUpFen(fen, turned)) << fen;
    CopyGameBoardToSearchBoard();
}

int16_t EvaluateAt(int ply, bool cold = true) {
    if (cold) ClearEvalCache();
    G.Ply = uint8_t(ply);
    FullWindow();
    return EvaluatePosition();
}

// Pawn lists of the search board, as the board scan gathers them.
EvalScan PawnScanOfBoard() {
    EvalScan e{};
    for (int r = 0; r < 8; ++r) {
        for (int f = 0; f < 8; ++f) {
            const uint8_t c = G.SearchBoard[MailboxOf(r, f)];
            if (c == PawnA) e.PawnRowsA[f][e.PawnCountA[f]++] = uint8_t(r);
            if (c == PawnB) e.PawnRowsB[f][e.PawnCountB[f]++] = uint8_t(r);
        }
    }
    return e;
}

// Totals that negate, where 0 is returned as -1 by both.
void ExpectNegated(int16_t original, int16_t turned, const std::string& what) {
    if (original == -1 && turned == -1) return;
    EXPECT_EQ(original, -turned) << what;
}

// Positions of every kind the evaluation treats.
const std::vector<std::string> kPositions = {
    // Openings and middlegames.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pppppppp/5n2/8/8/2N5/PPPPPPPP/R1BQKBNR w KQkq - 2 2",
    "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r4rk1/pp3ppp/2n1b3/q7/3P4/P1Q1BN2/5PPP/R3KB1R w KQ - 1 15",
    "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPPBBPPP/2KR3R w - - 4 10",
    "r1b2rk1/pp1nqpp1/2p1p2p/3p4/3P2PP/2NBPN2/PPQ2P2/2KR3R w - - 0 14",
    "r4rk1/pp3ppp/2n1bn2/8/8/2N1BN2/PP3PPP/R4RK1 w - - 0 12",
    "rnb1kbnr/pppp1ppp/8/4p3/4P2q/8/PPPP1PPP/RNBQKBNR w KQkq - 1 3",
    "r1bqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3",
    "rnbqk2r/ppp2ppp/8/8/1b6/8/PP3PPP/RNBQKBNR w KQkq - 0 6",
    "6k1/5ppp/8/8/8/8/1q3PPP/R5K1 w - - 0 30",
    "1k6/1pp5/8/8/4Q3/8/3r1PPP/6K1 b - - 0 30",
    // Trapped bishops.
    "rn1qkbnr/ppp1pppp/8/8/8/1P6/b1PPPPPP/RNBQKBNR w KQkq - 0 5",
    "rnbqkbnr/ppppp2B/6p1/8/8/8/PPPPPPP1/RNBQK1NR b KQkq - 0 4",
    "rnbqk1nr/pppppppp/b7/1P6/8/8/P1PPPPPP/RNBQKBNR w KQkq - 0 4",
    "rnbqkbnr/B1pppppp/1p6/8/8/8/PPPPPPPP/RN1QKBNR b KQkq - 0 4",
    // Pawn endings and the rule of the square.
    "8/1P6/8/8/8/3k4/8/4K3 w - - 0 1",
    "8/8/1P6/8/8/8/2k5/4K3 b - - 0 1",
    "4k3/8/8/8/8/6p1/8/3K4 w - - 0 1",
    "8/5k2/8/p7/P7/8/8/4K3 w - - 0 1",
    "8/3k4/8/1PP5/8/8/5pp1/4K3 w - - 0 1",
    "8/pp3k2/8/3P4/2P5/8/5PP1/4K3 b - - 0 1",
    "8/8/2k5/8/1p6/8/P7/4K2N w - - 0 1",
    // Endgame corrections.
    "8/8/8/4k3/8/8/8/4KBN1 w - - 0 1",
    "1bn5/8/8/8/3K4/8/8/k7 b - - 0 1",
    "8/8/3k4/3r4/8/3KRN2/8/8 w - - 0 1",
    "8/8/3k4/3n4/8/3KNN2/8/8 w - - 0 1",
    "k7/8/8/8/8/8/P7/2B1K3 w - - 0 1",
    "7k/8/8/8/8/8/7P/4KB2 b - - 0 1",
    "4k3/p7/8/8/8/8/8/K4b2 w - - 0 1",
    "3k3K/7p/8/8/8/8/8/2b5 b - - 0 1",
    "8/4k3/3b4/3p4/3P4/3B4/4K3/8 w - - 0 1",
    "8/8/4k3/8/8/3B4/4K3/8 w - - 0 1",
    "8/8/4k3/4n3/8/8/4K3/8 w - - 0 1",
    "8/8/8/3k4/8/8/8/R3K3 w - - 0 1",
    "8/8/8/3k4/8/8/8/Q3K3 b - - 0 1",
    "r7/8/8/4K3/8/8/8/4k3 w - - 0 1",
};

} // namespace

// Boards that no game reaches (pawns on the first and last rows, crowded and bare boards, many
// pieces of a kind): the evaluation from the board summary kept since the previous board equals
// the one from a summary taken afresh; debug builds also check each term's shortcut against its
// full routine on them.
TEST(Evaluate, ScatteredBoardsFromAKeptAndAFreshSummary) {
    FreshEvaluation();
    static constexpr uint8_t kPieces[] = {PawnA, KnightA, BishopA, RookA, QueenA,
                                          PawnB, KnightB, BishopB, RookB, QueenB};
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 600; ++i) {
        uint8_t squares[64];
        for (uint8_t& c : squares) c = EmptySquare;
        const uint32_t pieces = next(4) == 0 ? next(62) : next(24);
        squares[next(64)] = KingA;
        for (uint32_t k = 0; k <= pieces; ++k) {
            const uint32_t s = next(64);
            if (squares[s] == EmptySquare) squares[s] = k == 0 ? KingB : kPieces[next(10)];
        }
        if (std::find(std::begin(squares), std::end(squares), KingB) == std::end(squares)) continue;
        std::memset(G.SearchBoard, BorderSquare, BoardSize); // the border every board has
        for (int s = 0; s < 64; ++s) G.SearchBoard[MailboxOf(s >> 3, s & 7)] = squares[s];
        const int ply = 1 + i % 2;
        const int16_t kept = EvaluateAt(ply);
        EB.Valid = 0;
        EXPECT_EQ(EvaluateAt(ply), kept) << i;
    }
}

// The position and its turned copy, at opposite ply parities, negate exactly.
TEST(Evaluate, ColourSymmetryAgainstTurnedGame) {
    for (int factor : {2, 4, 6}) {
        FreshEvaluation(factor);
        for (const std::string& fen : kPositions) {
            for (int ply : {1, 2}) {
                Load(fen);
                const int16_t original = EvaluateAt(ply);
                Load(fen, true);
                const int16_t turned = EvaluateAt(3 - ply);
                ExpectNegated(original, turned,
                              fen + " ply " + std::to_string(ply) + " factor " + std::to_string(factor));
            }
        }
    }
}

// The same over positions from random games, turned now and then on the way (more of them in
// the optimised build's tests).
TEST(Evaluate, ColourSymmetryAlongRandomGames) {
    FreshEvaluation();
    ExpectSymmetryAlongRandomGames(1, 4, 100);
}

// A warm cache (filled by every other position first) gives what a cold one gives.
TEST(Evaluate, WarmPawnCacheEqualsCold) {
    FreshEvaluation();
    std::vector<int16_t> cold;
    for (const std::string& fen : kPositions) {
        for (bool turned : {false, true}) {
            Load(fen, turned);
            cold.push_back(EvaluateAt(1));
        }
    }
    for (int round = 0; round < 2; ++round) {
        size_t i = 0;
        for (const std::string& fen : kPositions) {
            for (bool turned : {false, true}) {
                Load(fen, turned);
                EXPECT_EQ(EvaluateAt(1, false), cold[i++]) << fen << (turned ? " turned" : "");
            }
        }
    }
}

// Black c-pawn on c5 against a White f-pawn on f4: the pawns alone give the same cache key in both
// orientations, while the c-pawn term belongs to Black's c-pawn only. Turning the game must not
// hand the turned position the other orientation's pawn score.
TEST(Evaluate, TurningTheGameEmptiesThePawnCache) {
    FreshEvaluation();
    const std::string fen = "4k3/8/8/2p5/5P2/8/8/4K3 w - - 0 1";
    Load(fen);
    const int16_t original = EvaluateAt(1);
    EvaluateAt(1, false); // the entry is now in the cache
    TurnGame();
    CopyGameBoardToSearchBoard();
    const int16_t turned = EvaluateAt(2, false);
    EXPECT_EQ(original, -turned);
}

// The same through "setboard", which sets the unturned orientation.
TEST(Evaluate, SetBoardEmptiesThePawnCache) {
    FreshEvaluation();
    const std::string fen = "4k3/8/8/2p5/5P2/8/8/4K3 w - - 0 1";
    Load(fen);
    const int16_t unturned = EvaluateAt(1);
    Load(fen, true);
    EvaluateAt(2, false); // the turned orientation's entry is now in the cache
    Cfg.InputLine = "setboard " + fen;
    testing::internal::CaptureStdout();
    SetUpPosition();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(G.BoardFlipped, 0);
    CopyGameBoardToSearchBoard();
    EXPECT_EQ(EvaluateAt(1, false), unturned);
}

// Pawn-structure sums of small structures (Black is side A, its pawns move up the rows).
TEST(Evaluate, PawnStructureValues) {
    struct Case {
        const char* fen;
        int pawnScore;
        const char* why;
    };
    const Case cases[] = {
        // One side A pawn on file 3 (not the c-file): passer (8 11 14 19 24 31 by advance), centre,
        // isolated -1, unsupported -2.
        {"4k3/3p4/8/8/8/8/8/4K3 w - - 0 1", 8 - 3, "single passer, advance 1"},
        {"4k3/8/3p4/8/8/8/8/4K3 w - - 0 1", 11 + 2 - 3, "single passer, advance 2"},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", 14 + 6 - 3, "single passer, advance 3"},
        {"4k3/8/8/8/3p4/8/8/4K3 w - - 0 1", 19 + 6 - 3, "single passer, advance 4"},
        {"4k3/8/8/8/8/3p4/8/4K3 w - - 0 1", 24 - 3, "single passer, advance 5"},
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", 31 - 3, "single passer, advance 6"},
        // Side A pawns on files 3 and 4 of one row: two connected passers (12 15 19 24 32 40),
        // centre, majority +5.
        {"4k3/3pp3/8/8/8/8/8/4K3 w - - 0 1", 2 * 12 + 5, "connected passers, advance 1"},
        {"4k3/8/3pp3/8/8/8/8/4K3 w - - 0 1", 2 * 15 + 4 + 5, "connected passers, advance 2"},
        {"4k3/8/8/3pp3/8/8/8/4K3 w - - 0 1", 2 * 19 + 12 + 5, "connected passers, advance 3"},
        {"4k3/8/8/8/3pp3/8/8/4K3 w - - 0 1", 2 * 24 + 12 + 5, "connected passers, advance 4"},
        {"4k3/8/8/8/8/3pp3/8/4K3 w - - 0 1", 2 * 32 + 5, "connected passers, advance 5"},
        {"4k3/8/8/8/8/8/3pp3/4K3 w - - 0 1", 2 * 40 + 5, "connected passers, advance 6"},
        // Two side A pawns on file 3 (rows 2 and 5), both passed: 24 + (22 div 4 = 5), centre +2,
        // doubled -8, isolated -2, unsupported -4.
        {"4k3/8/3p4/8/8/3p4/8/4K3 w - - 0 1", 24 + 5 + 2 - 8 - 2 - 4, "rear passer counts a quarter"},
        // A side B pawn on (4, 2) between them: only the front pawn is passed. Side B: c-pawn +2,
        // edge -2, isolated -1, unsupported -2.
        {"4k3/8/3p4/8/2P5/3p4/8/4K3 w - - 0 1", (24 + 2 - 8 - 2 - 4) - (2 - 2 - 1 - 2),
         "rear pawn not passed"},
        // Three pawns on file 3 (rows 1..3), all passed: 14 + 5 + 2, centre +8, doubled -24,
        // isolated -3, unsupported -6.
        {"4k3/3p4/3p4/3p4/8/8/8/4K3 w - - 0 1", 14 + 5 + 2 + 8 - 24 - 3 - 6, "tripled"},
        // Three side A islands a7 c7 e7: - 4; single passers 3 x 8, edge - 9, isolated - 3,
        // unsupported - 5.
        {"4k3/p1p1p3/8/8/8/8/8/4K3 w - - 0 1", -4 + 24 - 9 - 3 - 5, "islands"},
        // f7 g7 h7 against h2: three files against one pawn on files e..h: + 5; f7 passed (8),
        // edge - 13. Side B's h2: edge - 7, isolated - 1, unsupported - 1.
        {"4k3/5ppp/8/8/8/8/7P/4K3 w - - 0 1", 5 + 8 - 13 + 9, "majority"},
        // Against f2 g2 h2 the three files no longer outnumber the pawns.
        {"4k3/5ppp/8/8/8/8/5PPP/4K3 w - - 0 1", 0, "no majority"},
        // a7 b7 against c2 d2: the neighbouring c-file counts, the d-file does not: + 5; a7 passed
        // (8), edge - 11. Side B: c2 d2 against b7, + 5; d2 passed (8); edge - 2.
        {"4k3/pp6/8/8/8/8/2PP4/4K3 w - - 0 1", (5 + 8 - 11) - (5 + 8 - 2), "majority beside the run"},
    };
    FreshEvaluation();
    for (const Case& c : cases) {
        Load(c.fen);
        EXPECT_EQ(ComputePawnScore(PawnScanOfBoard()), c.pawnScore) << c.why;
    }
}

// The c-pawn term follows the real c-file in both orientations.
TEST(Evaluate, CPawnTermReadsTheRealCFile) {
    FreshEvaluation();
    // Black's c5 pawn (side A, file 2 unturned) and, turned, White's c4 pawn (side A, file 5).
    Load("4k3/8/8/2p5/8/8/8/4K3 w - - 0 1");
    const int blackC5 = ComputePawnScore(PawnScanOfBoard());
    Load("4k3/8/8/8/2P5/8/8/4K3 w - - 0 1", true);
    const int whiteC4 = ComputePawnScore(PawnScanOfBoard());
    // Single passer of advance 3 (14), edge -2, isolated -1, unsupported -2, c-pawn +2.
    EXPECT_EQ(blackC5, 14 - 2 - 1 - 2 + 2);
    EXPECT_EQ(whiteC4, blackC5);
    // The f-pawn gets no c-pawn term.
    Load("4k3/8/8/5p2/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(ComputePawnScore(PawnScanOfBoard()), 14 - 2 - 1 - 2);
}

TEST(Evaluate, StartPositionAndMaterial) {
    FreshEvaluation();
    Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(EvaluateAt(1), -1);
    EXPECT_EQ(EvaluateAt(2), -1);
    EXPECT_EQ(ComputeMaterialBalance(), 0);
    Cfg.Contempt = 25;
    EXPECT_EQ(ComputeMaterialBalance(), 25);
    EXPECT_EQ(EvaluateAt(1), 25);
    // Noise counts for each piece, side B's negated, only with VaryMoves 1: here +1 under side
    // A's back rank, and -1 under side A's pawns and under side B's back rank.
    Cfg.Contempt = 0;
    for (int f = 0; f < 8; ++f) {
        G.NoiseTable[f] = 1;
        G.NoiseTable[8 + f] = -1;
        G.NoiseTable[56 + f] = -1;
    }
    TakeNoiseMasks();
    EXPECT_EQ(EvaluateAt(1), -1);
    Cfg.VaryMoves = 1;
    EXPECT_EQ(EvaluateAt(1), 8 - 8 + 8);
    Cfg.VaryMoves = 0;
    // Black (side A) without its b8 knight.
    Cfg.Contempt = 0;
    Load("r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(ComputeMaterialBalance(), -300);
}

// The two lazy exits. Position: Black (side A) king e8, knight d5; White king e1, pawns a2 b2 g2 h2.
// Material -44; before the second exit S = -44 + 2 x (5 knight square - 34 pawns - 6 (a fifth of
// -34, truncated toward zero)) = -114.
TEST(Evaluate, LazyExits) {
    FreshEvaluation();
    const std::string fen = "4k3/8/8/3n4/8/8/PP4PP/4K3 w - - 0 1";
    Load(fen);
    G.Ply = 1;
    struct Case {
        int lower, upper, contempt, expected;
        const char* why;
    };
    const Case cases[] = {
        {-31000, -344, 0, -44, "upper at material - 300: material"},
        {256, 31000, 0, -44, "lower at material + 300: material"},
        {-31000, -344, 44, -1, "material 0 returns -1"},
        {-31000, -337, 7, -37, "contempt counts in the material"},
        {255, 31000, 0, -114, "second exit: lower >= S + 150, running score"},
        {-31000, -264, 0, -114, "second exit: upper <= S - 150"},
    };
    for (const Case& c : cases) {
        Cfg.Contempt = int16_t(c.contempt);
        ClearEvalCache();
        Sr.EvalBoundLower = int16_t(c.lower);
        Sr.EvalBoundUpper = int16_t(c.upper);
        EXPECT_EQ(EvaluatePosition(), c.expected) << c.why;
    }
    // Just inside both margins the evaluation goes on past the second exit.
    Cfg.Contempt = 0;
    ClearEvalCache();
    Sr.EvalBoundLower = 35; // S + 150 is 36
    Sr.EvalBoundUpper = 31000;
    const int16_t inside = EvaluatePosition();
    EXPECT_NE(inside, -114);
    EXPECT_EQ(inside, EvaluateAt(1));
}

// Fewer than 7 occupied squares: first margin 150 x factor + 200, and no second exit.
TEST(Evaluate, FewPiecesWidenTheFirstMarginAndSkipTheSecond) {
    FreshEvaluation(4);
    Load("4k3/8/8/3n4/8/8/P6P/4K3 w - - 0 1"); // 6 occupied, material 300 - 172 = 128
    G.Ply = 1;
    ClearEvalCache();
    Sr.EvalBoundLower = -31000;
    Sr.EvalBoundUpper = int16_t(128 - 800);
    EXPECT_EQ(EvaluatePosition(), 128);
    ClearEvalCache();
    Sr.EvalBoundUpper = int16_t(128 - 799);
    const int16_t past = EvaluatePosition();
    EXPECT_EQ(past, EvaluateAt(1));
    EXPECT_NE(past, 128);
}

// With level 3 only material and the knight, bishop and rook tables with the pair count.
TEST(Evaluate, StrengthLevelThreeShortPath) {
    FreshEvaluation();
    Cfg.StrengthLevel = 3;
    Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(EvaluateAt(1), -1);
    Load("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    EXPECT_EQ(EvaluateAt(1), -1); // pawn moves change nothing
    // Side A knight from g8 (row 0, file 6: -4) to f6 (row 2, file 5: 4): 2 x 8.
    Load("rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 1 2");
    EXPECT_EQ(EvaluateAt(1), 16);
    // Three side A bishops c8 f8 d6 (-6, -6, 0) and one pair bonus, against the lone White king:
    // 915 + 2 x (-12 + 12).
    Load("2b1kb2/8/3b4/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(EvaluateAt(1), 915);
}

// Side A down to king and pawns against White pawns (side B) near promotion: the king on d8
// (file difference 2) catches a pawn on b7 with side A to move (odd ply), not at an even ply.
TEST(Evaluate, RuleOfTheSquareByPlyParity) {
    struct Case {
        const char* fen;
        int odd, even; // the term at an odd and an even ply
    };
    const Case cases[] = {
        {"3k4/1P6/8/8/8/8/8/4K3 w - - 0 1", 0, -40},     // file difference 2
        {"2k5/1P6/8/8/8/8/8/4K3 b - - 0 1", 0, 0},       // difference 1: caught at both
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", -40, -40},   // difference 3: lost at both
        {"8/1P6/8/3k4/8/8/8/4K3 w - - 0 1", -40, -40},   // king three rows away
        {"4k3/8/1P6/8/8/8/8/4K3 w - - 0 1", 0, -40},     // two steps away: tempo + 2
        {"4k3/2p5/1P6/8/8/8/8/4K3 w - - 0 1", 0, 0},     // ... but a side A pawn guards its path
        {"4k3/1P4P1/8/8/8/8/8/4K3 w - - 0 1", -40, -80}, // each pawn counts
        // The twin: side B down to king and pawns against Black's pawn on b2 (side A, row 6).
        {"4k3/8/8/8/8/8/1p6/3K4 w - - 0 1", 40, 0}, // side B moves at even plies
        {"4k3/8/8/8/8/8/1p6/2K5 w - - 0 1", 0, 0},
    };
    FreshEvaluation();
    for (const Case& c : cases) {
        Load(c.fen);
        for (int ply : {1, 2}) {
            EvalScan e{};
            for (int sq = 21; sq <= 98; ++sq) {
                if (G.SearchBoard[sq] == KingA) e.KingA = uint8_t(sq);
                if (G.SearchBoard[sq] == KingB) e.KingB = uint8_t(sq);
            }
            G.Ply = uint8_t(ply);
            EvaluatePawnEndings(e);
            EXPECT_EQ(e.Positional, ply == 1 ? c.odd : c.even) << c.fen << " ply " << ply;
        }
    }
}

// Bishops of opposite colours, on a hand-made scan: running score T before the correction.
TEST(Evaluate, OppositeBishopsPullTowardTheDraw) {
    FreshEvaluation();
    struct Case {
        int factor, material, expected;
    };
    const Case cases[] = {
        {2, 30, 20}, {2, -30, -20}, {2, 90, 50}, {2, -90, -50}, {2, 60, 40},
        {4, 60, 40}, {4, 61, 21},   {6, 0, 0},   {6, -45, -33},
    };
    for (const Case& c : cases) {
        EvalScan e{};
        e.Factor = c.factor;
        e.Material = c.material;
        e.PointsA = e.PointsB = 3;
        e.CountA = e.CountB = 2; // bishop and a pawn each
        e.BishopCountA = e.BishopCountB = 1;
        e.BishopsA[0] = uint8_t(MailboxOf(2, 2)); // colour 0
        e.BishopsB[0] = uint8_t(MailboxOf(5, 2)); // colour 1
        e.PawnCountA[3] = e.PawnCountB[4] = 1;
        e.PawnRowsA[3][0] = 3;
        e.PawnRowsB[4][0] = 4;
        e.HasQueenA = e.HasQueenB = 1; // no mating drive
        e.KingA = uint8_t(MailboxOf(0, 4));
        e.KingB = uint8_t(MailboxOf(7, 4));
        G.Ply = 1;
        EvaluateEndgame(e);
        EXPECT_EQ(RunningScore(e), c.expected) << c.factor << " " << c.material;
    }
}

// A lone minor cannot win: a winning running score ends as 0, returned as -1.
TEST(Evaluate, SingleMinorIsADraw) {
    FreshEvaluation();
    for (const char* fen : {"8/8/4k3/4n3/8/8/4K3/8 w - - 0 1", "8/8/4k3/4b3/8/8/4K3/8 b - - 0 1",
                            "8/8/4k3/8/8/3B4/4K3/8 w - - 0 1", "8/8/4k3/8/8/3N4/4K3/8 b - - 0 1"}) {
        for (bool turned : {false, true}) {
            Load(fen, turned);
            EXPECT_EQ(EvaluateAt(1), -1) << fen;
            EXPECT_EQ(EvaluateAt(2), -1) << fen;
        }
    }
    // A rook is more than that.
    Load("8/8/4k3/4r3/8/8/4K3/8 w - - 0 1");
    EXPECT_GT(EvaluateAt(1), 400);
}

namespace {

// The board scan of a position, ready for one step to be run on it.
EvalScan ScanOf(const std::string& fen, bool turned = false) {
    Load(fen, turned);
    EvalScan e{};
    e.Factor = Cfg.SpeculativeFactor;
    ScanSearchBoard(e);
    return e;
}

struct TermCase {
    const char* fen;
    int delta; // change of the positional sum (of the material for mobility)
    const char* why;
};

// Runs `step` on each case and on its turned copy, which must give the negated change.
template <typename Step>
void ExpectTermChanges(const TermCase* cases, size_t count, Step step, bool material = false) {
    FreshEvaluation();
    for (size_t i = 0; i < count; ++i) {
        for (bool turned : {false, true}) {
            EvalScan e = ScanOf(cases[i].fen, turned);
            const int before = material ? e.Material : e.Positional;
            step(e);
            const int after = material ? e.Material : e.Positional;
            EXPECT_EQ(after - before, turned ? -cases[i].delta : cases[i].delta)
                << cases[i].why << (turned ? " (turned)" : "");
        }
    }
}

} // namespace

TEST(Evaluate, RookTerms) {
    const TermCase cases[] = {
        {"q3r2k/8/8/8/8/8/8/5K2 w - - 0 1", 1 + 1 + 3 + 3, "open file beside the enemy king, with the queen"},
        {"4r2k/8/8/8/8/8/8/5K2 w - - 0 1", 1 + 1 + 3 + 1, "the same without the queen"},
        {"4r2k/8/8/4p3/8/8/8/5K2 w - - 0 1", 1 + 1 + 1, "own pawn has left its first rows"},
        {"4r2k/4p3/8/8/8/8/8/5K2 w - - 0 1", 1 + 1, "own pawn still at home"},
        {"4r2k/8/8/8/8/8/4P3/K7 w - - 0 1", 3, "enemy pawn on the file, king far"},
        {"rr5k/8/8/8/8/8/8/4K3 w - - 0 1", 4 + 4 - 2, "pair on one row, one half, adjacent"},
        {"3rr2k/8/8/8/8/8/8/K7 w - - 0 1", 4 + 4, "pair on the two centre files"},
        {"r1r4k/8/8/8/8/8/8/4K3 w - - 0 1", 4 + 4 - 1, "pair on one half, not adjacent"},
        {"r6k/r7/8/8/8/8/8/4K3 w - - 0 1", 4 + 4, "pair on two rows"},
    };
    ExpectTermChanges(cases, std::size(cases), EvaluateRooks);
}

TEST(Evaluate, DevelopmentTerms) {
    const TermCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, "start position"},
        {"rnbqk1nr/pppppppp/3b4/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -11, "bishop in front of the d-pawn"},
        {"rnbqkbnr/pppppppp/8/8/8/1B6/PPPPPPPP/RN1QKBNR w KQkq - 0 1", 1, "bishop in front of the b-pawn"},
        {"rnbqkbnr/pppppppp/8/8/8/N7/PPPPPPPP/R1BQKBNR w KQkq - 0 1", 2, "knight in front of the a-pawn"},
        {"rnbqkb1r/pppppppp/6n1/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, "knight in front of the g-pawn"},
        {"r1bqkbnr/pppppppp/2n5/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -3, "knight in front of the c-pawn"},
        {"rnbqkbnr/pppppppp/8/8/8/2N5/PPPPPPPP/R1BQKBNR w KQkq - 0 1", 3,
         "White knight in front of the c-pawn"},
        {"rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 1", 0, "knight in front of the f-pawn"},
        {"rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", -1, "queen on e8"},
        {"rnbq1bkr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", -7, "king on g8 shuts in the rook"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RKBQ1BNR w kq - 0 1", 7, "king on b1 shuts in the rook"},
    };
    ExpectTermChanges(cases, std::size(cases), EvaluateDevelopment);
}

// Mobility goes into the material sum: (mobility + cross div 2) x factor div 2.
TEST(Evaluate, MobilityTerms) {
    const TermCase cases[] = {
        // Rook a1: file 6 empty + 2 for the king on a8, row 5 empty (cross): -(8 + 5 div 2).
        {"k7/8/8/8/8/8/8/R5K1 b - - 0 1", -10, "rook, cross sum truncated toward zero"},
        // Pawn e2: -1 push, -2 capture on d3; knight d3: 8 targets in the cross sum.
        {"k7/8/8/8/8/3n4/4P3/K7 w - - 0 1", -3 + 8 / 2, "pawn and knight"},
        // Bishop d4: 3 + (2 + 2 for the king on a1) + 3 + 4.
        {"k7/8/8/8/3b4/8/8/K7 w - - 0 1", 14, "bishop"},
    };
    ExpectTermChanges(cases, std::size(cases), EvaluateMobility, true);
}

// Black king on g8 (side A) against White's queen: the shelter and the queen's place.
TEST(Evaluate, KingSafetyTerms) {
    // White's king on e1 gets + 3 (its centre distances) while Black has no queen and at most 13
    // points; every case below includes that - 3.
    const TermCase cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R2QK3 w - - 0 1", -6 - 3, "closed shelter: centre distances only"},
        {"6k1/5p1p/8/8/8/8/8/R2QK3 w - - 0 1", -6 - 9 - 6 - 3, "open g-file weighs 2 x 14 div 3"},
        {"6k1/5p1p/6p1/8/8/8/8/R2QK3 w - - 0 1", -6 - 6 - 3, "g-pawn moved"},
        {"6k1/5pbp/6p1/8/8/8/8/R2QK3 w - - 0 1", -6 - 6 + 4 - 3, "fianchetto bishop"},
        {"6k1/5ppp/8/8/6P1/8/8/R2QK3 w - - 0 1", -6 - 2 - 3, "pawn storm on the g-file"},
        {"6k1/5ppp/8/7Q/8/8/8/R3K3 w - - 0 1", 3 - 2 - 6 - 3, "queen on the edge file near the king"},
        {"6k1/5ppp/8/6N1/8/8/8/R2QK3 w - - 0 1", -1 - 6 - 3, "knight three rows away"},
        {"5rk1/5ppp/8/8/8/8/8/R2QK3 w - - 0 1", -6 + 7 - 3, "rook inside the king"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, "bare kings"},
    };
    ExpectTermChanges(cases, std::size(cases), EvaluateKingSafety);
}

// The trade term by the running score, with 20 points for side A and 14 for side B.
TEST(Evaluate, TradeTermBands) {
    const int bands[][2] = {
        {-31001, 0}, {-31000, -(21 - 40 / 3)},
        {-371, -8},  {-370, -(15 - 10)},
        {-251, -5},  {-250, -(10 - 6)},
        {-62, -4},   {-61, 0},
        {61, 0},     {62, 10 - 4},
        {250, 6},    {251, 15 - 7},
        {370, 8},    {371, 21 - 9},
        {31000, 12}, {31001, 0},
    };
    for (const auto& band : bands) {
        EvalScan e{};
        e.Factor = 2;
        e.Material = band[0];
        e.PointsA = 20;
        e.PointsB = 14;
        EvaluateTrade(e);
        EXPECT_EQ(e.Positional, band[1]) << "S " << band[0];
    }
}

// Endgame corrections on the scan of a position, with the material set to a chosen score.
TEST(Evaluate, EndgameCorrections) {
    struct Case {
        const char* fen;
        int ply, material, expected; // running score after the corrections, factor 2
        const char* why;
    };
    // Kings d6 (Black, side A) and d3: side B's mating drive costs side A 4 + 22 = 26.
    const Case cases[] = {
        {"8/8/3k4/3r4/8/3KRN2/8/8 w - - 0 1", 1, -400, -400 + 2 * (-26 + 140),
         "lone rook against rook and knight"},
        {"8/8/3k4/3r4/8/3KRN2/8/8 w - - 0 1", 1, -200, -200 - 2 * 26, "not far enough behind"},
        {"8/8/3k4/3r4/8/3KRN2/8/8 w - - 0 1", 1, -100, -100, "no drive either"},
        {"8/8/3k4/3n4/8/3KNN2/8/8 w - - 0 1", 1, -400, -400 + 2 * (-26 + 140),
         "lone knight against two knights"},
        {"8/8/3k4/3n4/8/3KNN2/8/8 w - - 0 1", 1, 100, 0, "a lone knight does not win"},
        // White's king, bishop and knight against the Black king on e5: drive - 20, and the
        // bishop's corners: light bishop + 6 x |4 - 3|, dark bishop + 42 - 6.
        {"8/8/8/4k3/8/8/8/4KBN1 w - - 0 1", 1, -700, -700 + 2 * (-20 + 6), "light bishop"},
        {"8/8/8/4k3/8/8/8/2B1K1N1 w - - 0 1", 1, -700, -700 + 2 * (-20 + 36), "dark bishop"},
    };
    FreshEvaluation();
    for (const Case& c : cases) {
        EvalScan e = ScanOf(c.fen);
        e.Material = c.material;
        e.Positional = 0;
        G.Ply = uint8_t(c.ply);
        EvaluateEndgame(e);
        EXPECT_EQ(RunningScore(e), c.expected) << c.why;
    }
}

namespace {

// FEN placement of pieces given by square ("e4", 'K').
std::string Placement(std::initializer_list<std::pair<const char*, char>> pieces) {
    char grid[8][8];
    for (auto& rank : grid)
        for (char& c : rank) c = '.';
    for (const auto& [square, piece] : pieces) grid[7 - (square[1] - '1')][square[0] - 'a'] = piece;
    std::string fen;
    for (int r = 0; r < 8; ++r) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            if (grid[r][f] == '.') {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += grid[r][f];
        }
        if (empty) fen += char('0' + empty);
        if (r < 7) fen += '/';
    }
    return fen;
}

} // namespace

// Black's a-pawn with a light bishop cannot queen on a1 when White's king gets there: the
// correction (- 280 div 2) depends on the king's place and on who moves.
TEST(Evaluate, WrongBishopByTempo) {
    struct Case {
        const char* king; // White's king
        int odd, even;
    };
    const Case cases[] = {
        {"e4", 0, -140}, // in reach only with White to move
        {"d5", 0, -140},
        {"c3", -140, -140},
        {"h8", 0, 0},
    };
    FreshEvaluation();
    for (const Case& c : cases) {
        for (int ply : {1, 2}) {
            // The light bishop on f1 against the dark one on h2, which covers a1.
            int delta[2];
            for (int dark = 0; dark < 2; ++dark) {
                const std::string fen =
                    Placement({{"e8", 'k'}, {"a4", 'p'}, {dark ? "h2" : "f1", 'b'}, {c.king, 'K'}}) +
                    " b - - 0 1";
                EvalScan e = ScanOf(fen);
                e.Material = 400;
                e.Positional = 0;
                G.Ply = uint8_t(ply);
                EvaluateEndgame(e);
                delta[dark] = e.Positional;
            }
            EXPECT_EQ(delta[0] - delta[1], ply == 1 ? c.odd : c.even) << c.king << " ply " << ply;
        }
    }
}

// A bishop shut in behind an enemy pawn costs a pawn in material and 5 in position.
TEST(Evaluate, TrappedBishops) {
    struct Case {
        const char* fen;
        int trapped; // side A's trapped bishops minus side B's
    };
    const Case cases[] = {
        {"rn1qkbnr/ppp1pppp/8/8/8/1P6/b1PPPPPP/RNBQKBNR w KQkq - 0 5", 1},  // a2 behind b3
        {"rn1qkbnr/ppp1pppp/8/8/8/6P1/PPPPPP1b/RNBQKBNR w KQkq - 0 5", 1},  // h2 behind g3
        {"rn1qkbnr/ppp1pppp/8/8/1P6/b7/P1PPPPPP/RNBQKBNR w KQkq - 0 5", 1}, // a3 behind b4
        {"rn1qk1nr/ppp1pppp/8/8/8/1P6/b1PPPPPP/Rb1QKBNR w Qkq - 0 8", 1},   // a2 and b1: one pattern
        {"rn1qkbnr/ppp1pppp/8/8/8/8/bPPPPPPP/RNBQKBNR w KQkq - 0 5", 0},    // no pawn on b3
        {"rnbqkbnr/B1pppppp/1p6/8/8/8/PPPPPPPP/RN1QKBNR b KQkq - 0 4", -1}, // White's on a7 behind b6
    };
    FreshEvaluation();
    for (const Case& c : cases) {
        for (bool turned : {false, true}) {
            EvalScan e = ScanOf(c.fen, turned);
            e.Material = e.Positional = 0;
            EvaluateTrappedBishops(e);
            const int trapped = turned ? -c.trapped : c.trapped;
            EXPECT_EQ(e.Material, -86 * trapped) << c.fen << (turned ? " turned" : "");
            EXPECT_EQ(e.Positional, -5 * trapped) << c.fen << (turned ? " turned" : "");
        }
    }
}
