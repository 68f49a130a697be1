#include "engine/makemove.h"

#include "engine/state.h"

namespace {

// Side A castles: the king lands on `to`; puts the rook beside it.
inline void MoveRookForCastlingA(uint8_t from, uint8_t to) {
    uint8_t* b = G.SearchBoard;
    if (G.BoardFlipped == 0) {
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

// A move onto the other side's rook corner takes that side's right on this corner.
inline void RemoveRightOfCapturedCorner(uint8_t piece, uint8_t to, uint8_t ply) {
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

template <bool Full> inline void MakeMoveOf(uint8_t index, uint8_t ply) {
    const uint8_t from = G.MoveFrom[ply][index];
    const uint8_t to = G.MoveTo[ply][index];
    uint8_t* b = G.SearchBoard;
    const uint8_t next = static_cast<uint8_t>(ply + 1);
    if (Full) {
        G.CastlingRights[next] = G.CastlingRights[ply];
        G.EnPassantFile[next] = NoEnPassant;
    }
    G.KingSquareA[next] = G.KingSquareA[ply];
    G.KingSquareB[next] = G.KingSquareB[ply];

    const uint8_t piece = b[from];
    uint8_t placed = piece;
    const int diff = to - from;
    switch (piece) {
    case PawnA:
        if (Full && diff == 20 && (b[to - 1] == PawnB || b[to + 1] == PawnB))
            G.EnPassantFile[next] = static_cast<uint8_t>(from % 10 - 1);
        if (to > 90) {
            const uint8_t promotion = G.MovePromotion[ply][index];
            placed = (promotion >= KnightA && promotion <= QueenA) ? promotion : QueenA;
        }
        if ((diff == 9 || diff == 11) && b[to] == EmptySquare) b[to - 10] = EmptySquare;
        break;
    case PawnB:
        if (Full && diff == -20 && (b[to - 1] == PawnA || b[to + 1] == PawnA))
            G.EnPassantFile[next] = static_cast<uint8_t>(from % 10 - 1);
        if (to < 29) {
            const uint8_t promotion = G.MovePromotion[ply][index];
            placed = (promotion >= KnightB && promotion <= QueenB) ? promotion : QueenB;
        }
        if ((diff == -9 || diff == -11) && b[to] == EmptySquare) b[to + 10] = EmptySquare;
        break;
    case RookA:
        if (Full && (from == 21 || from == 28)) {
            const uint8_t rights = G.CastlingRights[ply];
            const int r = rights / 4;
            const uint8_t shortCorner = G.BoardFlipped == 0 ? 28 : 21;
            if ((r == 1 || r == 3) && from == shortCorner) G.CastlingRights[next] = rights - 4;
            if ((r == 2 || r == 3) && from != shortCorner) G.CastlingRights[next] = rights - 8;
        }
        break;
    case RookB:
        if (Full && (from == 91 || from == 98)) {
            const uint8_t rights = G.CastlingRights[ply];
            const int r = rights % 4;
            const uint8_t shortCorner = G.BoardFlipped == 0 ? 98 : 91;
            if ((r == 1 || r == 3) && from == shortCorner) G.CastlingRights[next] = rights - 1;
            if ((r == 2 || r == 3) && from != shortCorner) G.CastlingRights[next] = rights - 2;
        }
        break;
    case KingA:
        G.KingSquareA[next] = to;
        if (from == 24 || from == 25) {
            if (Full) G.CastlingRights[next] = G.CastlingRights[ply] % 4;
            if (diff == 2 || diff == -2) MoveRookForCastlingA(from, to);
        }
        break;
    case KingB:
        G.KingSquareB[next] = to;
        if (from == 94 || from == 95) {
            if (Full) G.CastlingRights[next] = G.CastlingRights[ply] & 12;
            if (diff == 2 || diff == -2) MoveRookForCastlingB(from, to);
        }
        break;
    default: break;
    }
    if (Full) RemoveRightOfCapturedCorner(piece, to, ply);
    b[to] = placed;
    b[from] = EmptySquare;
}

} // namespace

void MakeMoveFull(uint8_t index, uint8_t ply) {
    MakeMoveOf<true>(index, ply);
}

void MakeMove(uint8_t index, uint8_t ply) {
    MakeMoveOf<false>(index, ply);
}

void UnmakeMove(uint8_t index, uint8_t ply) {
    const uint8_t from = G.MoveFrom[ply][index];
    const uint8_t to = G.MoveTo[ply][index];
    uint8_t* b = G.SearchBoard;
    const uint8_t* snapshot = G.BoardSnapshots[ply];
    b[from] = snapshot[from];
    b[to] = snapshot[to];
    const int diff = to - from;
    switch (b[from]) {
    case PawnA:
        if ((diff == 9 || diff == 11) && snapshot[to] == EmptySquare) b[to - 10] = PawnB;
        break;
    case PawnB:
        if ((diff == -9 || diff == -11) && snapshot[to] == EmptySquare) b[to + 10] = PawnA;
        break;
    case KingA:
        if (diff == 2 || diff == -2) {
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
        }
        break;
    case KingB:
        if (diff == 2 || diff == -2) {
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
        break;
    default: break;
    }
}
