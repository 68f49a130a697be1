// The check of an edited position and its FEN.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game3d/engine_unit/new_game.h"

namespace {

// None marks no en-passant file, since files run 0 (a) to 7 (h). AllRights sets four castling
// bits; the FEN test below shows 1 as K, 2 as Q, 4 as k and 8 as q.
constexpr uint8_t White = 0, Black = 1, None = 10;
constexpr uint8_t AllRights = 15;

// A position from the board field of a FEN.
RealPosition Position(const char* board, uint8_t side, uint8_t castling = 0, uint8_t enPassant = None) {
    RealPosition p{};
    std::memset(p.Squares, '.', sizeof p.Squares);
    int s = 0;
    for (const char* c = board; *c && s < 64; ++c) {
        if (*c == '/') continue;
        if (*c >= '1' && *c <= '8')
            s += *c - '0';
        else
            p.Squares[s++] = *c;
    }
    p.SideToMove = side;
    p.Castling = castling;
    p.EnPassantFile = enPassant;
    return p;
}

// Compared as whole strings, so any change in wording must be made here too.
const char* const Kings = "each side needs exactly one king.";
const char* const PawnRow = "a pawn cannot stand on the first or last row.";
const char* const Check = "side not to move is in check.";
const char* const EnPassant = "en-passant needs a pawn that has just moved two squares on that file.";

// A null Refusal means accepted; only then are KeptCastling and KeptEnPassant compared, defaulting
// to no rights and no file.
struct CheckCase {
    const char* Name;
    const char* Board;
    uint8_t Side, Castling, EnPassantFile;
    const char* Refusal; // nullptr: accepted
    uint8_t KeptCastling = 0, KeptEnPassant = None;
};

// The castling cases show which bits fall away: no rook on h1 drops K (15 to 14), a king off e1
// drops K and Q (15 to 12), a knight on a8 drops q (15 to 7). On file 3 (d), en passant needs the
// other side's pawn where a double step left it, with its start and crossed squares empty; a pawn
// beside it keeps the file, while no taker just drops the file without a refusal.
const CheckCase Cases[] = {
    // One king each.
    {"empty board", "8/8/8/8/8/8/8/8", White, 0, None, Kings},
    {"no white king", "4k3/8/8/8/8/8/8/8", White, 0, None, Kings},
    {"two black kings", "k3k3/8/8/8/8/8/8/4K3", Black, 0, None, Kings},
    // Pawns on the back rows.
    {"white pawn on the eighth rank", "P3k3/8/8/8/8/8/8/4K3", White, 0, None, PawnRow},
    {"black pawn on the first rank", "4k3/8/8/8/8/8/8/4K2p", Black, 0, None, PawnRow},
    // The side that just moved may not stand in check, by any kind of piece.
    {"white pawn gives check", "8/8/8/4k3/3P4/8/8/4K3", White, 0, None, Check},
    {"black pawn gives check", "4k3/8/8/8/8/8/3p4/4K3", Black, 0, None, Check},
    {"black pawn behind the king attacks away from it", "4k3/8/8/8/4K3/3p4/8/8", Black, 0, None, nullptr, 0,
     None},
    {"white pawn in front of the king gives no check", "4k3/4P3/8/8/8/8/8/4K3", White, 0, None, nullptr, 0,
     None},
    {"knight gives check", "4k3/8/3N4/8/8/8/8/4K3", White, 0, None, Check},
    {"bishop gives check on the diagonal", "4k3/8/8/8/B7/8/8/4K3", White, 0, None, Check},
    {"bishop blocked by a pawn", "4k3/3p4/8/8/B7/8/8/4K3", White, 0, None, nullptr, 0, None},
    {"queen gives check on a diagonal", "4k3/8/8/8/Q7/8/8/4K3", White, 0, None, Check},
    {"queen gives check on the file", "4k3/8/8/8/4Q3/8/8/K7", White, 0, None, Check},
    {"rook gives check on the rank", "8/8/8/8/8/8/8/r3K2k", Black, 0, None, Check},
    {"rook blocked by a knight", "4k3/4n3/8/8/4R3/8/8/K7", White, 0, None, nullptr, 0, None},
    {"rook on a diagonal gives no check", "4k3/8/8/8/R7/8/8/4K3", White, 0, None, nullptr, 0, None},
    {"kings side by side", "8/8/8/4k3/4K3/8/8/8", White, 0, None, Check},
    {"the side to move may be in check", "4k3/8/8/8/8/8/4r3/4K3", White, 0, None, nullptr, 0, None},
    // En passant needs the double-stepped pawn with the two squares it crossed empty.
    {"en passant on d6 with a taker", "4k3/8/8/3pP3/8/8/8/4K3", White, 0, 3, nullptr, 0, 3},
    {"en passant without a taker is dropped", "4k3/8/8/3p4/8/8/8/4K3", White, 0, 3, nullptr, 0, None},
    {"en passant taker of the wrong colour", "4k3/8/8/3pp3/8/8/8/4K3", White, 0, 3, nullptr, 0, None},
    {"en passant file without a pawn", "4k3/8/8/4P3/8/8/8/4K3", White, 0, 3, EnPassant},
    {"en passant pawn of the side to move", "4k3/8/8/3PP3/8/8/8/4K3", White, 0, 3, EnPassant},
    {"en passant with the square crossed taken", "4k3/8/3n4/3pP3/8/8/8/4K3", White, 0, 3, EnPassant},
    {"en passant with the start square taken", "4k3/3n4/8/3pP3/8/8/8/4K3", White, 0, 3, EnPassant},
    {"en passant for Black on d3", "4k3/8/8/8/3Pp3/8/8/4K3", Black, 0, 3, nullptr, 0, 3},
    {"en passant for Black needs a white pawn", "4k3/8/8/3p4/8/8/8/4K3", Black, 0, 3, EnPassant},
    {"en passant for Black with d2 taken", "4k3/8/8/8/3Pp3/8/3N4/4K3", Black, 0, 3, EnPassant},
    {"en passant on the a-file", "4k3/8/8/pP6/8/8/8/4K3", White, 0, 0, nullptr, 0, 0},
    {"en passant on the h-file", "4k3/8/8/8/6pP/8/8/4K3", Black, 0, 7, nullptr, 0, 7},
    {"a pawn on the far edge is not beside", "4k3/8/7P/p7/8/8/8/4K3", White, 0, 0, nullptr, 0, None},
    // Castling rights stay only with king and rook at home.
    {"start position keeps every right", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, AllRights,
     None, nullptr, AllRights, None},
    {"no rook on h1", "r3k2r/8/8/8/8/8/8/R3K3", White, AllRights, None, nullptr, 14, None},
    {"white king off e1", "r3k2r/8/8/8/8/8/8/R4K1R", White, AllRights, None, nullptr, 12, None},
    {"a knight on a8", "n3k2r/8/8/8/8/8/8/R3K2R", White, AllRights, None, nullptr, 7, None},
    {"a white rook on h8", "4k2R/8/8/8/8/8/8/4K3", Black, 4, None, nullptr, 0, None},
    {"rights not given are not added", "r3k2r/8/8/8/8/8/8/R3K2R", White, 5, None, nullptr, 5, None},
    // The first failing rule speaks.
    {"no king and a pawn on the last row", "P7/8/8/8/8/8/8/4K3", White, 0, None, Kings},
    {"pawn on the first row and a check", "4k3/8/8/8/8/8/8/4QK1P", White, 0, None, PawnRow},
    {"a check and a wrong en-passant file", "4k3/8/8/8/8/8/8/r3K3", Black, 0, 2, Check},
    // Finished positions are fine.
    {"white is mated", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR", White, AllRights, None, nullptr,
     AllRights, None},
    {"black is stalemated", "7k/5Q2/6K1/8/8/8/8/8", Black, 0, None, nullptr, 0, None},
    {"bare kings", "4k3/8/8/8/8/8/8/4K3", White, 0, None, nullptr, 0, None},
};

// Cases with several faults fix the order: kings, then back-row pawns, then check, then en
// passant. On a refusal the tidied fields are not compared.
TEST(CheckSetUpPosition, RefusesByTheFirstFailingRuleAndTidiesTheRest) {
    for (const CheckCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const SetUpCheck check = CheckSetUpPosition(Position(c.Board, c.Side, c.Castling, c.EnPassantFile));
        if (c.Refusal) {
            ASSERT_NE(check.Refusal, nullptr);
            EXPECT_STREQ(check.Refusal, c.Refusal);
            continue;
        }
        EXPECT_EQ(check.Refusal, nullptr) << check.Refusal;
        EXPECT_EQ(check.Castling, c.KeptCastling);
        EXPECT_EQ(check.EnPassantFile, c.KeptEnPassant);
    }
}

// The refusal becomes the status text, whose first letter the PGN writer reads as a result.
TEST(CheckSetUpPosition, RefusalsDoNotReadAsResults) {
    // Each refusal may become the status text, and one starting with 'w', 'b' or 't' would be read
    // as a result; strchr must find none of those letters.
    for (const char* text : {Kings, PawnRow, Check, EnPassant}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(std::strchr("wbt", text[0]), nullptr);
    }
}

// The FEN always ends in "0 1"; the en-passant square lies on the sixth rank when White moves
// (file 3 gives d6) and on the third when Black moves (d3), and "-" stands for no rights or no
// file.
TEST(RealPositionFen, BoardSideCastlingAndEnPassantSquare) {
    const struct {
        RealPosition Position;
        const char* Fen;
    } cases[] = {
        {Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, AllRights),
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {Position("4k3/8/8/3pP3/8/8/8/4K3", White, 0, 3), "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"},
        {Position("r3k2r/8/8/8/3Pp3/8/8/R3K2R", Black, 1 + 8, 3), "r3k2r/8/8/8/3Pp3/8/8/R3K2R b Kq d3 0 1"},
        {Position("r3k2r/8/8/8/8/8/8/R3K2R", Black, 2 + 4), "r3k2r/8/8/8/8/8/8/R3K2R b Qk - 0 1"},
        {Position("8/8/8/8/8/8/8/8", White), "8/8/8/8/8/8/8/8 w - - 0 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(RealPositionFen(c.Position), c.Fen);
}

} // namespace
