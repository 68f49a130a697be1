// Coordinate and algebraic move texts, in both orientations of the engine's board.
#include <gtest/gtest.h>

#include "engine/board.h"
#include "engine/notation.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

// One FEN, one move in it, and the algebraic text MoveToAlgebraic must give for that move.
struct AlgebraicCase {
    const char* Fen;
    const char* Move; // real coordinates, with an optional promotion letter
    const char* Expected;
};

// A piece's from square appears, joined by "-" or "x", only when another piece of the same kind
// could reach the target. Example: two rooks reaching d1 give "Ra1-d1", but "Rd1" when a knight
// blocks the h1 rook. En-passant captures end in "ep".
const AlgebraicCase Cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", "exd5"},
    {"4k3/8/8/4p3/3P4/8/8/4K3 b - - 0 1", "e5d4", "exd4"},
    {"rnbqkbnr/ppp2ppp/4p3/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "e5d6", "exd6ep"},
    {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", "dxe3ep"},
    {"8/4P3/8/8/8/8/k6K/8 w - - 0 1", "e7e8q", "e8=Q"},
    {"5r2/4P3/8/8/8/8/k6K/8 w - - 0 1", "e7f8n", "exf8=N"},
    {"5r2/4P3/8/8/8/8/k6K/8 w - - 0 1", "e7e8b", "e8=B"},
    {"8/8/8/8/8/k6K/4p3/8 b - - 0 1", "e2e1r", "e1=R"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nb1-d2"},
    {"4k3/8/8/8/8/5N2/3p4/1N2K3 w - - 0 1", "b1d2", "Nb1xd2"},
    {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1d2", "Nd2"},
    {"4k3/8/8/8/8/8/3p4/1N2K3 w - - 0 1", "b1d2", "Nxd2"},
    {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1d1", "Ra1-d1"},
    {"4k3/8/8/8/8/8/4K3/R4N1R w - - 0 1", "a1d1", "Rd1"},
    {"4k3/8/8/8/8/8/4K3/R2n3R w - - 0 1", "h1d1", "Rh1xd1"},
    {"4k3/8/8/8/8/8/8/B1B1K3 w - - 0 1", "a1b2", "Ba1-b2"},
    {"4k3/8/8/8/8/8/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1-b2"},
    {"4k3/8/8/8/8/8/8/Q1Q1K3 w - - 0 1", "a1b1", "Qa1-b1"},
    {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a8", "Qa8"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", "Kf1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", "Rxa8"},
};

// The promotion code of a letter for the side that owns the piece on `from`.
uint8_t PromotionCode(char letter, uint8_t from) {
    // Side A piece codes lie below 10, so side B codes are side A's plus 10; any letter other than
    // n, b or r gives the queen.
    uint8_t base = G.SearchBoard[from] < 10 ? 0 : 10;
    switch (letter) {
    case 'n': return uint8_t(base + KnightA);
    case 'b': return uint8_t(base + BishopA);
    case 'r': return uint8_t(base + RookA);
    default: return uint8_t(base + QueenA);
    }
}

// Each FEN is set up in both orientations; the move must first print back as its own four
// coordinate letters before its algebraic text is checked.
TEST(Notation, AlgebraicTextsInBothOrientations) {
    for (const AlgebraicCase& c : Cases) {
        for (bool turned : {false, true}) {
            StartFreshEngine();
            ASSERT_TRUE(SetUpFen(c.Fen, turned)) << c.Fen;
            CopyGameBoardToSearchBoard();
            std::string move = c.Move;
            ParseCoordinateMove(move);
            EXPECT_EQ(MoveToCoordinates(G.ParsedFrom, G.ParsedTo), move.substr(0, 4));
            // A move without a fifth letter uses the queen code.
            uint8_t promotion = PromotionCode(move.size() > 4 ? move[4] : 'q', G.ParsedFrom);
            EXPECT_EQ(MoveToAlgebraic(G.ParsedFrom, G.ParsedTo, promotion), c.Expected)
                << c.Fen << " " << c.Move << (turned ? " turned" : "");
        }
    }
}

// Turning the board maps each index to 119 minus it: e2 is 85 unturned and 34 turned, and 21 to 98
// reads "a8h1" unturned but "h1a8" turned.
TEST(Notation, CoordinatesFollowTheOrientation) {
    StartFreshEngine();
    ParseCoordinateMove("e2e4");
    EXPECT_EQ(G.ParsedFrom, 85);
    EXPECT_EQ(G.ParsedTo, 65);
    EXPECT_EQ(MoveToCoordinates(85, 65), "e2e4");
    EXPECT_EQ(MoveToCoordinates(21, 98), "a8h1");
    G.BoardFlipped = 1;
    ParseCoordinateMove("e2e4");
    EXPECT_EQ(G.ParsedFrom, 34);
    EXPECT_EQ(G.ParsedTo, 54);
    EXPECT_EQ(MoveToCoordinates(85, 65), "d7d5");
    EXPECT_EQ(MoveToCoordinates(21, 98), "h1a8");

    // Every square reads back as itself in both orientations.
    for (uint8_t flipped : {0, 1}) {
        G.BoardFlipped = flipped;
        // Indices 21 to 98 with a units digit of 0 or 9 are skipped, since only digits 1 to 8 are
        // files on the board.
        for (int from = 21; from <= 98; ++from) {
            if (from % 10 == 0 || from % 10 == 9) continue;
            // Printing a square and parsing the text back must give the same index, with 55 as a
            // fixed target.
            ParseCoordinateMove(MoveToCoordinates(uint8_t(from), 55));
            EXPECT_EQ(G.ParsedFrom, from);
            EXPECT_EQ(G.ParsedTo, 55);
        }
    }
}

} // namespace
