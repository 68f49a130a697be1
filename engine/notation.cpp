/*
 * Converts between the engine's 10-wide board squares and move texts, in coordinates and in
 * algebraic notation. Squares count from 21, ten per row, and BoardFlipped mirrors files and ranks
 * so texts name real squares. MoveToAlgebraic builds on the coordinate text and on IsAmbiguous.
 */
#include "engine/notation.h"

#include "engine/state.h"

namespace {

uint8_t ParseSquare(char file, char rank) {
    int f = file - 'a', r = rank - '1';
    // Unflipped, rank 8 is row 0: e2 gives f=4, r=1, so 21+4+10*6 = 85; flipped, e2 is 21+3+10 =
    // 34.
    if (G.BoardFlipped == 0) return uint8_t(21 + f + 10 * (7 - r));
    return uint8_t(21 + (7 - f) + 10 * r);
}

void AppendSquare(std::string& s, uint8_t square) {
    int rel = square - 21;
    if (G.BoardFlipped == 0) {
        s += char('a' + rel % 10);
        // Inverse of ParseSquare: square 85 gives rel 64, so file 'a'+4 = e and rank '8'-6 = 2.
        s += char('8' - rel / 10);
    } else {
        s += char('h' - rel % 10);
        s += char('1' + rel / 10);
    }
}

// Another square than `from` holding `code` reaches `to` along one of the rays.
bool SeenAlongRays(uint8_t from, uint8_t to, uint8_t code, const int (&rays)[4]) {
    const uint8_t* b = G.SearchBoard;
    for (int dir : rays) {
        int sq = to + dir;
        while (b[sq] == EmptySquare) sq += dir;
        if (sq != from && b[sq] == code) return true;
    }
    return false;
}

bool IsAmbiguous(uint8_t from, uint8_t to, uint8_t code) {
    static constexpr int Knight[8] = {-21, -19, -8, 21, 12, 19, 8, -12};
    static constexpr int Diagonal[4] = {11, 9, -11, -9};
    static constexpr int Straight[4] = {1, -1, 10, -10};
    // The code's last digit picks the offsets tested: 2 knight jumps, 3 diagonals, 4 straight
    // lines, 5 both.
    switch (code % 10) {
    case 2:
        for (int d : Knight)
            if (to + d != from && G.SearchBoard[to + d] == code) return true;
        return false;
    case 3: return SeenAlongRays(from, to, code, Diagonal);
    case 4: return SeenAlongRays(from, to, code, Straight);
    case 5: return SeenAlongRays(from, to, code, Diagonal) || SeenAlongRays(from, to, code, Straight);
    default: return false;
    }
}

} // namespace

void ParseCoordinateMove(const std::string& text) {
    char c[4];
    for (int i = 0; i < 4; ++i) c[i] = i < int(text.size()) ? text[i] : '\0';
    G.ParsedFrom = ParseSquare(c[0], c[1]);
    G.ParsedTo = ParseSquare(c[2], c[3]);
}

std::string MoveToCoordinates(uint8_t from, uint8_t to) {
    std::string s;
    AppendSquare(s, from);
    AppendSquare(s, to);
    return s;
}

std::string MoveToAlgebraic(uint8_t from, uint8_t to, uint8_t promotion) {
    const uint8_t* b = G.SearchBoard;
    std::string c = MoveToCoordinates(from, to);
    uint8_t piece = b[from];
    bool occupied = b[to] != EmptySquare;

    std::string s, e;
    switch (piece) {
    case KnightA:
    case KnightB: s = "N"; break;
    case BishopA:
    case BishopB: s = "B"; break;
    case RookA:
    case RookB: s = "R"; break;
    case QueenA:
    case QueenB: s = "Q"; break;
    case KingA:
    case KingB: s = "K"; break;
    default: break;
    }
    if (s.empty()) {
        // A pawn capture starts with its file letter; a diagonal step onto an empty square is
        // written as en passant with the ep tag.
        if (occupied)
            s += c[0];
        else if (to % 10 != from % 10) {
            s += c[0];
            s += 'x';
            e = "ep";
        }
    }
    // An ambiguous move names the whole from-square, with '-' when nothing is taken, as in Nb1-d2.
    if ((s == "N" || s == "B" || s == "R" || s == "Q") && IsAmbiguous(from, to, piece)) {
        s += c.substr(0, 2);
        if (!occupied) s += '-';
    }
    if (occupied) s += 'x';
    s += c.substr(2, 2);
    if (piece == PawnA || piece == PawnB) s += e;

    std::string suffix = "=Q";
    switch (promotion) {
    case KnightA:
    case KnightB: suffix = "=N"; break;
    case BishopA:
    case BishopB: suffix = "=B"; break;
    case RookA:
    case RookB: suffix = "=R"; break;
    default: break;
    }
    // Targets above 90 or below 29 lie on the board's bottom or top row; without a knight, bishop
    // or rook code the suffix stays =Q.
    if ((piece == PawnA && to > 90) || (piece == PawnB && to < 29)) s += suffix;

    if (s[0] == 'K' && (c == "e1g1" || c == "e8g8")) s = "O-O";
    if (s[0] == 'K' && (c == "e1c1" || c == "e8c8")) s = "O-O-O";
    return s.substr(0, 20);
}
