// The check an edited position must pass before it becomes the game, and its FEN.
#include <string>

#include "game3d/engine_unit/new_game.h"

namespace {

constexpr uint8_t NoFile = 10;

// Squares are numbered 8 x row + file, row 0 being the eighth rank.
char At(const RealPosition& p, int row, int file) {
    if (row < 0 || row > 7 || file < 0 || file > 7) return '\0';
    return p.Squares[8 * row + file];
}

bool IsWhite(char c) {
    return c == 'K' || c == 'Q' || c == 'R' || c == 'B' || c == 'N' || c == 'P';
}
bool IsBlack(char c) {
    return c == 'k' || c == 'q' || c == 'r' || c == 'b' || c == 'n' || c == 'p';
}
bool IsEmpty(char c) {
    return !IsWhite(c) && !IsBlack(c);
}

// The piece letter of `white`'s colour.
char Own(char whiteLetter, bool white) {
    return white ? whiteLetter : static_cast<char>(whiteLetter - 'A' + 'a');
}

// A slider of `white`'s colour (one of the two letters) at the end of the ray from (row, file).
bool SliderOnRay(const RealPosition& p, int row, int file, int dr, int df, char a, char b) {
    for (int r = row + dr, f = file + df; r >= 0 && r <= 7 && f >= 0 && f <= 7; r += dr, f += df) {
        const char c = At(p, r, f);
        if (IsEmpty(c)) continue;
        return c == a || c == b;
    }
    return false;
}

// Whether a piece of `white`'s colour attacks the square (row, file).
bool IsAttacked(const RealPosition& p, int row, int file, bool white) {
    // A white pawn takes toward row 0, so it stands one row below the square it attacks.
    const int pawnRow = white ? row + 1 : row - 1;
    const char pawn = Own('P', white);
    if (At(p, pawnRow, file - 1) == pawn || At(p, pawnRow, file + 1) == pawn) return true;

    static const int knight[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    for (const auto& j : knight)
        if (At(p, row + j[0], file + j[1]) == Own('N', white)) return true;

    for (int dr = -1; dr <= 1; ++dr)
        for (int df = -1; df <= 1; ++df)
            if ((dr != 0 || df != 0) && At(p, row + dr, file + df) == Own('K', white)) return true;

    const char queen = Own('Q', white);
    static const int diagonal[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& d : diagonal)
        if (SliderOnRay(p, row, file, d[0], d[1], Own('B', white), queen)) return true;
    static const int line[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : line)
        if (SliderOnRay(p, row, file, d[0], d[1], Own('R', white), queen)) return true;
    return false;
}

// The row of the pawn that has just double-stepped on an en-passant file: rank 5 when White is
// to move, rank 4 when Black is.
int DoubleStepRow(uint8_t sideToMove) {
    return sideToMove == 0 ? 3 : 4;
}

const char* FirstRefusal(const RealPosition& p) {
    int whiteKings = 0, blackKings = 0;
    for (char c : p.Squares) {
        whiteKings += c == 'K';
        blackKings += c == 'k';
    }
    if (whiteKings != 1 || blackKings != 1) return "each side needs exactly one king.";

    for (int file = 0; file < 8; ++file)
        for (int row : {0, 7})
            if (At(p, row, file) == 'P' || At(p, row, file) == 'p')
                return "a pawn cannot stand on the first or last row.";

    const bool whiteToMove = p.SideToMove == 0;
    const char waitingKing = whiteToMove ? 'k' : 'K';
    for (int s = 0; s < 64; ++s)
        if (p.Squares[s] == waitingKing && IsAttacked(p, s / 8, s % 8, whiteToMove))
            return "side not to move is in check.";

    const int f = p.EnPassantFile;
    if (f < 8) {
        // The pawn of the side not to move on its fourth rank, the two squares it crossed empty.
        const int row = DoubleStepRow(p.SideToMove);
        const int back = whiteToMove ? -1 : 1;
        if (At(p, row, f) != (whiteToMove ? 'p' : 'P') || !IsEmpty(At(p, row + back, f)) ||
            !IsEmpty(At(p, row + 2 * back, f)))
            return "en-passant needs a pawn that has just moved two squares on that file.";
    }
    return nullptr;
}

// Castling rights whose king and rook still stand on their home squares.
uint8_t TidyCastling(const RealPosition& p) {
    struct Right {
        int King, Rook;
        char KingLetter, RookLetter;
    };
    static const Right rights[4] = {
        {60, 63, 'K', 'R'}, {60, 56, 'K', 'R'}, {4, 7, 'k', 'r'}, {4, 0, 'k', 'r'}};
    uint8_t kept = 0;
    for (int bit = 0; bit < 4; ++bit) {
        const Right& r = rights[bit];
        if ((p.Castling >> bit & 1) && p.Squares[r.King] == r.KingLetter && p.Squares[r.Rook] == r.RookLetter)
            kept |= static_cast<uint8_t>(1 << bit);
    }
    return kept;
}

// The file stays only when a pawn of the side to move stands beside the double-stepped pawn.
uint8_t TidyEnPassant(const RealPosition& p) {
    const int f = p.EnPassantFile;
    if (f >= 8) return NoFile;
    const int row = DoubleStepRow(p.SideToMove);
    const char taker = p.SideToMove == 0 ? 'P' : 'p';
    return At(p, row, f - 1) == taker || At(p, row, f + 1) == taker ? p.EnPassantFile : NoFile;
}

} // namespace

SetUpCheck CheckSetUpPosition(const RealPosition& position) {
    const char* refusal = FirstRefusal(position);
    if (refusal) return {refusal, position.Castling, position.EnPassantFile};
    return {nullptr, TidyCastling(position), TidyEnPassant(position)};
}

std::string RealPositionFen(const RealPosition& position) {
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = At(position, row, file);
            if (IsEmpty(c)) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (row < 7) fen += '/';
    }
    fen += position.SideToMove == 0 ? " w " : " b ";

    const char* letters = "KQkq";
    std::string castling;
    for (int bit = 0; bit < 4; ++bit)
        if (position.Castling >> bit & 1) castling += letters[bit];
    fen += castling.empty() ? "-" : castling;

    fen += ' ';
    if (position.EnPassantFile < 8) {
        // The square the pawn crossed: the sixth rank when White is to take, the third when Black is.
        fen += static_cast<char>('a' + position.EnPassantFile);
        fen += position.SideToMove == 0 ? '6' : '3';
    } else {
        fen += '-';
    }
    return fen + " 0 1";
}
