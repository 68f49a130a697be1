/*
 * Helpers for the rarer moves in MakeMoveOf and UnmakeMove on the 10-wide search board: a king's
 * move and its castling rook, the castling rights lost by ply + 1, and the rook put back when a
 * castling move is unmade. In CastlingRights, 4 and 8 are side A's short and long rights, and 1
 * and 2 are side B's; which corner is short follows BoardFlipped.
 */
#include "engine/makemove.h"

#include "engine/state.h"

namespace {

// Side A castles: the king lands on `to`; puts the rook beside it.
inline void MoveRookForCastlingA(uint8_t from, uint8_t to) {
    uint8_t* b = G.SearchBoard;
    if (G.BoardFlipped == 0) {
        // A two-square king step from any other square moves no rook.
        if (from != 25) return;
        if (to == 27)
            b[26] = RookA, b[28] = EmptySquare;
        else if (to == 23)
            b[24] = RookA, b[21] = EmptySquare;
    } else {
        if (from != 24) return;
        if (to == 22)
            b[23] = RookA, b[21] = EmptySquare;
        else if (to == 26)
            b[25] = RookA, b[28] = EmptySquare;
    }
}

inline void MoveRookForCastlingB(uint8_t from, uint8_t to) {
    uint8_t* b = G.SearchBoard;
    if (G.BoardFlipped == 0) {
        if (from != 95) return;
        if (to == 97)
            b[96] = RookB, b[98] = EmptySquare;
        else if (to == 93)
            b[94] = RookB, b[91] = EmptySquare;
    } else {
        if (from != 94) return;
        if (to == 92)
            b[93] = RookB, b[91] = EmptySquare;
        else if (to == 96)
            b[95] = RookB, b[98] = EmptySquare;
    }
}

} // namespace

void MakeKingMove(uint8_t piece, uint8_t from, uint8_t to, uint8_t ply, bool full) {
    const uint8_t next = static_cast<uint8_t>(ply + 1);
    const int diff = to - from;
    if (piece == KingA) {
        G.KingSquareA[next] = to;
        if (from == 24 || from == 25) {
            // Any king move from 24 or 25 drops both of side A's rights and keeps side B's: rights
            // 15 become 15 % 4 = 3.
            if (full) G.CastlingRights[next] = G.CastlingRights[ply] % 4;
            if (diff == 2 || diff == -2) MoveRookForCastlingA(from, to);
        }
    } else {
        G.KingSquareB[next] = to;
        if (from == 94 || from == 95) {
            // & 12 keeps only side A's bits, so 15 becomes 12.
            if (full) G.CastlingRights[next] = G.CastlingRights[ply] & 12;
            if (diff == 2 || diff == -2) MoveRookForCastlingB(from, to);
        }
    }
}

void MakeRookCornerMove(uint8_t piece, uint8_t from, uint8_t ply) {
    const uint8_t next = static_cast<uint8_t>(ply + 1);
    // Reads the ply's rights, which MakeMoveOf has already copied to ply + 1, so only a lost right
    // changes the next ply.
    const uint8_t rights = G.CastlingRights[ply];
    if (piece == RookA && (from == 21 || from == 28)) {
        const int r = rights / 4;
        const uint8_t shortCorner = G.BoardFlipped == 0 ? 28 : 21;
        // Unflipped, side A's rook leaving 28 with rights 12 (r = 3) gives 8 and keeps the long
        // right; a right that is already gone is left alone.
        if ((r == 1 || r == 3) && from == shortCorner) G.CastlingRights[next] = rights - 4;
        if ((r == 2 || r == 3) && from != shortCorner) G.CastlingRights[next] = rights - 8;
    } else if (piece == RookB && (from == 91 || from == 98)) {
        const int r = rights % 4;
        const uint8_t shortCorner = G.BoardFlipped == 0 ? 98 : 91;
        if ((r == 1 || r == 3) && from == shortCorner) G.CastlingRights[next] = rights - 1;
        if ((r == 2 || r == 3) && from != shortCorner) G.CastlingRights[next] = rights - 2;
    }
}

// A move onto the other side's rook corner takes that side's right on this corner.
void RemoveRightOfCapturedCorner(uint8_t piece, uint8_t to, uint8_t ply) {
    // lost stays 0 for any other square, so the rights stay as they are; clearing a bit that is
    // already clear changes nothing either.
    uint8_t lost = 0;
    if (piece >= PawnA && piece <= KingA) {
        if (to == 98)
            lost = G.BoardFlipped == 0 ? 1 : 2;
        else if (to == 91)
            lost = G.BoardFlipped == 0 ? 2 : 1;
    } else if (piece >= PawnB && piece <= KingB) {
        if (to == 28)
            lost = G.BoardFlipped == 0 ? 4 : 8;
        else if (to == 21)
            lost = G.BoardFlipped == 0 ? 8 : 4;
    }
    G.CastlingRights[ply + 1] &= static_cast<uint8_t>(~lost);
}

// UnmakeMove has already restored the king from the board snapshot; this puts only the rook back
// on its corner, reversing MoveRookForCastlingA or B for the same landing square.
void UnmakeCastling(uint8_t piece, uint8_t to) {
    uint8_t* b = G.SearchBoard;
    if (piece == KingA) {
        if (G.BoardFlipped == 0) {
            if (to == 27)
                b[26] = EmptySquare, b[28] = RookA;
            else if (to == 23)
                b[24] = EmptySquare, b[21] = RookA;
        } else {
            if (to == 22)
                b[23] = EmptySquare, b[21] = RookA;
            else if (to == 26)
                b[25] = EmptySquare, b[28] = RookA;
        }
    } else {
        if (G.BoardFlipped == 0) {
            if (to == 97)
                b[96] = EmptySquare, b[98] = RookB;
            else if (to == 93)
                b[94] = EmptySquare, b[91] = RookB;
        } else {
            if (to == 92)
                b[93] = EmptySquare, b[91] = RookB;
            else if (to == 96)
                b[95] = EmptySquare, b[98] = RookB;
        }
    }
}
