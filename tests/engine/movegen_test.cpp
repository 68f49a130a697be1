// Full move lists: scan order, capture ordering, recaptures, remembered and hash moves,
// under-promotions, castling conditions and the list's capacity.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/board.h"
#include "engine/movegen.h"
#include "engine/movegen_captures.h"
#include "engine/notation.h"
#include "engine/perft.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

bool SideAToMove() {
    return G.SideToMove != G.BoardFlipped;
}

// The game position generated in full at `ply`; returns the last index.
uint8_t GenerateAt(uint8_t ply) {
    CopyGameBoardToSearchBoard();
    G.CastlingRights[ply] = G.CastlingRights[0];
    G.EnPassantFile[ply] = G.EnPassantFile[0];
    G.InCheckA[ply] = G.InCheckA[0];
    G.InCheckB[ply] = G.InCheckB[0];
    return SideAToMove() ? GenerateSideAMoves(ply, 0) : GenerateSideBMoves(ply, 0);
}

std::string ListText(uint8_t ply, uint8_t last) {
    std::string s;
    if (last == NoMoves) return s;
    for (int i = 0; i <= last; ++i) {
        if (i) s += ' ';
        s += PerftMoveText(uint8_t(i), ply);
    }
    return s;
}

std::string Generated(uint8_t ply = 1) {
    return ListText(ply, GenerateAt(ply));
}

// A move in real coordinates, in the engine's current frame.
SquarePair Squares(const char* text) {
    ParseCoordinateMove(text);
    return {G.ParsedFrom, G.ParsedTo};
}

TEST(Movegen, ScanOrderOfTheStartPosition) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"));
    EXPECT_EQ(GenerateAt(1), 19);
    EXPECT_EQ(G.PiecesOnBoard, 32);
    EXPECT_EQ(G.GeneratedCount, 20);
    EXPECT_EQ(ListText(1, 19), "b8c6 b8a6 g8h6 g8f6 a7a6 a7a5 b7b6 b7b5 c7c6 c7c5 d7d6 d7d5 e7e6 e7e5 f7f6 "
                               "f7f5 g7g6 g7g5 h7h6 h7h5");
    // Side B scans from its own back rank.
    ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    EXPECT_EQ(Generated(), "b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 "
                           "g2g3 g2g4 h2h3 h2h4");
    // Turned, White is side A and scans from a1's row, files from h to a.
    ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true));
    EXPECT_EQ(Generated(), "g1f3 g1h3 b1a3 b1c3 h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4 d2d3 d2d4 c2c3 c2c4 "
                           "b2b3 b2b4 a2a3 a2a4");
}

TEST(Movegen, CapturesFirstByValueThenTheRest) {
    StartFreshEngine();
    // Black: pawn takes queen (-952), knight takes queen (-930), pawn takes rook (-472).
    ASSERT_TRUE(SetUpFen("4k3/8/2n5/1r2p3/3Q1R2/2P5/8/4K3 b - - 0 1"));
    EXPECT_EQ(Generated(), "e5d4 c6d4 e5f4 e8e7 e8d7 e8f8 c6b4 c6a5 c6b8 c6d8 c6e7 c6a7 b5b4 b5b3 b5b2 "
                           "b5b1 b5c5 b5d5 b5b6 b5b7 b5b8 b5a5 e5e4 e8d8 e8f7");
}

// Good captures: knight takes bishop (-275), queen takes bishop (-209); the others: rook takes pawn
// twice (-38), queen takes pawn (+10). Captures onto the last move's square come first among those.
TEST(Movegen, RecapturesLeadTheCapturesThatAreNotGood) {
    const char* fen = "4k3/8/6n1/2q1B3/1P1r4/3P4/8/4K3 b - - 0 1";
    struct Case {
        const char* LastTarget; // to-square of the opponent's last move, "" none
        uint8_t NullMove;
        const char* Captures;
    };
    const Case cases[] = {
        {"", 0, "g6e5 c5e5 d4d3 d4b4 c5b4"},
        {"b4", 0, "g6e5 c5e5 d4b4 c5b4 d4d3"},
        {"b4", 1, "g6e5 c5e5 d4d3 d4b4 c5b4"},
    };
    for (const Case& c : cases) {
        for (bool turned : {false, true}) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(fen, turned));
            G.NullMoveFlag[0] = c.NullMove;
            G.CurrentMoveIndex[0] = 7;
            G.MoveTo[0][7] =
                *c.LastTarget ? Squares((std::string(c.LastTarget) + c.LastTarget).c_str()).To : 0;
            EXPECT_EQ(Generated().substr(0, 24), c.Captures) << c.LastTarget << c.NullMove << turned;
        }
    }
}

TEST(Movegen, HashMoveThenRememberedMovesAfterTheGoodCaptures) {
    struct Case {
        uint8_t Ply;
        const char *RememberedA, *RememberedB, *EarlierA, *EarlierB, *Hash;
        const char* Front;
    };
    const Case cases[] = {
        {5, "g1f3", "e2e4", "d2d4", "b1c3", "h2h4", "h2h4 g1f3 e2e4 d2d4 b1c3"},
        // Two plies back counts only above ply 3.
        {3, "g1f3", "e2e4", "d2d4", "b1c3", "h2h4", "h2h4 g1f3 e2e4"},
        // A remembered move equal to the hash move is left to the hash step.
        {5, "g1f3", "h2h4", "d2d4", "h2h4", "h2h4", "h2h4 g1f3 d2d4"},
        // A remembered move that is not in the list (or not the side's move) is skipped.
        {5, "g1g3", "e7e5", "d2d4", "a1a2", "", "d2d4"},
    };
    for (const Case& c : cases) {
        for (bool turned : {false, true}) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", turned));
            G.RememberedMovesA[c.Ply] = Squares(c.RememberedA);
            G.RememberedMovesB[c.Ply] = Squares(c.RememberedB);
            G.RememberedMovesA[c.Ply - 2] = Squares(c.EarlierA);
            G.RememberedMovesB[c.Ply - 2] = Squares(c.EarlierB);
            G.HashMove = *c.Hash ? Squares(c.Hash) : SquarePair{DeadSquare, DeadSquare};
            std::string list = Generated(c.Ply);
            EXPECT_EQ(list.substr(0, std::strlen(c.Front)), c.Front) << c.Ply << " " << c.Hash << turned;
            EXPECT_EQ(list.size(), std::string("a2a3").size() * 20 + 19);
        }
    }
}

// Hash move found at index 5: indices 0..4 move one place back.
TEST(Movegen, HashMoveGoesToTheFront) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    G.HashMove = Squares("a2a4");
    EXPECT_EQ(Generated().substr(0, 29), "a2a4 b1a3 b1c3 g1f3 g1h3 a2a3");
}

TEST(Movegen, UnderPromotionsAreAppendedAtTheEnd) {
    for (bool turned : {false, true}) {
        StartFreshEngine();
        // Black pawn on d2 (side A unflipped): d1 once as a queen, then knight, rook, bishop at the end.
        ASSERT_TRUE(SetUpFen("4k3/8/8/8/8/8/3p4/K7 b - - 0 1", turned));
        uint8_t last = GenerateAt(1);
        std::string list = ListText(1, last);
        ASSERT_GE(last, 3);
        EXPECT_EQ(list.substr(list.size() - 17), "d2d1n d2d1r d2d1b") << turned;
        EXPECT_NE(list.find("d2d1q"), std::string::npos);
        uint8_t queen = G.SearchBoard[G.MoveFrom[1][0]] < 10 ? QueenA : QueenB;
        for (int i = 0; i <= last - 3; ++i) EXPECT_EQ(G.MovePromotion[1][i], queen) << i;
    }
}

TEST(Movegen, CastlingConditions) {
    struct Case {
        const char* Fen;
        uint8_t Rights; // forced after the set-up; 0 keeps the FEN's
        const char* Move;
        bool Generated;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 1", 0, "e8g8", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 1", 0, "e8c8", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", 0, "e1g1", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", 0, "e1c1", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 0, "e1g1", false},
        // The right alone is not enough: the rook must be on its corner.
        {"r3k3/8/8/8/8/8/8/R3K2R b - - 0 1", 15, "e8g8", false},
        {"r3k2r/8/8/8/8/8/8/4K2R w - - 0 1", 15, "e1c1", false},
        // The transit square attacked: not generated, even with the destination safe.
        {"r3k2r/8/8/8/8/8/8/R3KR2 b kq - 0 1", 0, "e8g8", false},
        {"r3k2r/8/8/8/8/8/8/R2RK2R b kq - 0 1", 0, "e8c8", false},
        // Only the transit square counts: the destination and b8 may be attacked.
        {"r3k2r/8/8/8/8/8/8/R3K1R1 b q - 0 1", 15, "e8g8", true},
        {"r3k2r/8/8/8/8/8/8/1R2K2R b kq - 0 1", 0, "e8c8", true},
        {"r3k2r/8/8/8/8/8/8/2R1K2R b kq - 0 1", 0, "e8c8", true},
        // Squares between occupied.
        {"rn2k2r/8/8/8/8/8/8/R3K2R b kq - 0 1", 0, "e8c8", false},
        {"r3kb1r/8/8/8/8/8/8/R3K2R b kq - 0 1", 0, "e8g8", false},
        // In check.
        {"r3k2r/8/8/8/8/8/4Q3/R3K2R b kq - 0 1", 0, "e8g8", false},
        {"r3k2r/4q3/8/8/8/8/8/R3K2R w KQ - 0 1", 0, "e1c1", false},
    };
    for (const Case& c : cases) {
        for (bool turned : {false, true}) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(c.Fen, turned)) << c.Fen;
            if (c.Rights) G.CastlingRights[0] = c.Rights;
            std::string list = " ";
            list += Generated();
            list += ' ';
            std::string wanted = " ";
            wanted += c.Move;
            wanted += ' ';
            EXPECT_EQ(list.find(wanted) != std::string::npos, c.Generated)
                << c.Fen << " " << c.Move << (turned ? " turned" : "");
        }
    }
}

// A ring of queens (the other king walled in by knights) has far more than 250 moves: the list stops
// short of the "none" value and writes nothing past its own entries (the next ply's list stays).
TEST(Movegen, ListStopsBeforeItsCapacity) {
    struct Case {
        const char* Fen;
        int Scanned;
        int Last;
    };
    const Case cases[] = {
        {"QQQQQQnk/Q5nn/Q6Q/Q6Q/Q6Q/Q1Q4Q/Q6Q/KQQQQQQQ w - - 0 1", 250, 249},
        {"qqqqqqNK/q5NN/q6q/q6q/q6q/q1q4q/q6q/kqqqqqqq b - - 0 1", 250, 249},
        // With a pawn to promote, its three under-promotion copies still fit.
        {"QQQQ1Qnk/Q3P1nn/Q6Q/Q6Q/Q6Q/Q1Q4Q/Q6Q/KQQQQQQQ w - - 0 1", 239, 241},
    };
    for (const Case& c : cases) {
        for (bool turned : {false, true}) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(c.Fen, turned)) << c.Fen;
            std::memset(G.MoveFrom[2], 77, MoveListSize);
            uint8_t last = GenerateAt(1);
            EXPECT_EQ(last, c.Last) << c.Fen;
            EXPECT_EQ(G.GeneratedCount, c.Scanned) << c.Fen;
            for (int i = 0; i < MoveListSize; ++i) ASSERT_EQ(G.MoveFrom[2][i], 77) << c.Fen;
            // Every entry is a move of the side to move.
            for (int i = 0; i <= last; ++i) {
                uint8_t piece = G.SearchBoard[G.MoveFrom[1][i]];
                ASSERT_TRUE(SideAToMove() ? piece >= 1 && piece <= 6 : piece >= 11 && piece <= 16) << i;
            }
        }
    }
}

// Lists around 64 entries, with captures far down: the capture bits of the scan (up to 64 entries)
// and the look-up of every target (longer lists) bring the same captures to the same places.
TEST(Movegen, CaptureBitsOrderAsTheTargetLookUp) {
    // The queens off the e-file: the side not to move stays out of check (set-up accepts them).
    const char* fens[] = {
        "r3k2r/1b4b1/8/3Q1Q2/8/8/1B4B1/R3K2R w KQkq - 0 1",
        "n1n1k1n1/8/8/2Q2Q2/8/8/8/R3K2R w KQ - 0 1",
        "rnbqkbnr/8/8/8/3Q1Q2/8/8/RNB1KBNR w KQkq - 0 1",
        "r3k2r/1b4b1/8/3Q1Q2/8/8/1BP3B1/R3K2R w KQkq - 0 1",
        "r3k2r/1b4b1/8/3Q1Q2/8/2p5/1BP3B1/R3K2R w KQkq - 0 1",
        "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
        "r3k2r/1b4b1/8/3Q4/8/8/1B4B1/R3K2R w KQkq - 0 1",
        "r3k2r/1b4b1/8/3Q4/8/2p5/1BP3B1/R3K2R w KQkq - 0 1",
    };
    StartFreshEngine();             // the piece tables, also when this test runs alone
    bool sizes[2] = {false, false}; // lists of up to 64 entries, longer lists
    for (const char* fen : fens) {
        for (bool turned : {false, true}) {
            for (uint8_t square : {uint8_t(0), uint8_t(55), uint8_t(65)}) {
                ASSERT_TRUE(SetUpFen(fen, turned));
                const bool sideA = SideAToMove();
                CopyGameBoardToSearchBoard();
                G.CastlingRights[2] = G.CastlingRights[0];
                G.EnPassantFile[2] = G.EnPassantFile[0];
                G.InCheckA[2] = G.InCheckA[0];
                G.InCheckB[2] = G.InCheckB[0];
                const uint8_t last = sideA ? GenerateSideAMoves(2, square) : GenerateSideBMoves(2, square);
                const std::string bits = ListText(2, last);
                const int n = sideA ? ScanSideAMoves(2) : ScanSideBMoves(2);
                sizes[n > 64] = true;
                uint8_t again;
                if (square == 0)
                    again = sideA ? OrderSideAMoveList(2, n - 1) : OrderSideBMoveList(2, n - 1);
                else
                    again = sideA ? OrderSideACaptureList(2, square, n - 1)
                                  : OrderSideBCaptureList(2, square, n - 1);
                EXPECT_EQ(bits, ListText(2, again)) << fen << " " << turned << " " << int(square) << " " << n;
            }
        }
    }
    EXPECT_TRUE(sizes[0] && sizes[1]);
}

} // namespace
