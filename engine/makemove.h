// Making and unmaking moves of a ply's move list on the search board.
#pragma once
#include <cstdint>

#include "engine/state.h"

// The move at `index` of ply's list made on the search board, with the state of ply + 1 (castling
// rights, en-passant file, king squares); the light MakeMove writes only the king squares.
inline void MakeMoveFull(uint8_t index, uint8_t ply);
inline void MakeMove(uint8_t index, uint8_t ply);
// Takes back a move made at `ply` from the ply's board snapshot.
inline void UnmakeMove(uint8_t index, uint8_t ply);

// --- Inline bodies: the routines run at every node and for every move that the make-and-test
// loops try, so the common moves (no king, rook corner or en-passant capture) stay in the caller. ---

// The rarer cases, in makemove.cpp: king moves (king square, castling rook and, Full, the rights of
// the next ply), a rook leaving its corner, the castling right that a move onto a rook corner
// takes, and the unmake of a castling move.
void MakeKingMove(uint8_t piece, uint8_t from, uint8_t to, uint8_t ply, bool full);
void MakeRookCornerMove(uint8_t piece, uint8_t from, uint8_t ply);
void RemoveRightOfCapturedCorner(uint8_t piece, uint8_t to, uint8_t ply);
void UnmakeCastling(uint8_t piece, uint8_t to);

// What a make or unmake does beyond moving the piece, by code: pawns (double step, promotion, en
// passant), kings (king square, castling, rights) and rooks (rights); PlainMover for the others.
enum MoveCare : uint8_t { PlainMover, PawnOfA, PawnOfB, KingMover, RookMover };

struct MoveCareTables {
    uint8_t OfCode[256];
    bool RookCorner[256]; // 21, 28, 91, 98
};

constexpr MoveCareTables MakeMoveCareTables() {
    MoveCareTables t{};
    t.OfCode[PawnA] = PawnOfA;
    t.OfCode[PawnB] = PawnOfB;
    t.OfCode[KingA] = t.OfCode[KingB] = KingMover;
    t.OfCode[RookA] = t.OfCode[RookB] = RookMover;
    t.RookCorner[21] = t.RookCorner[28] = t.RookCorner[91] = t.RookCorner[98] = true;
    return t;
}

inline constexpr MoveCareTables MoveCares = MakeMoveCareTables();

// Kept inline by force: whole-program optimisation left the make out of perft's loop.
template <bool Full> [[gnu::always_inline]] inline void MakeMoveOf(uint8_t index, uint8_t ply) {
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
    const uint8_t care = MoveCares.OfCode[piece];
    if (care == PlainMover) {
        // Knights, bishops and queens: only the two squares change.
    } else if (care == PawnOfA) {
        if (Full && diff == 20 && (b[to - 1] == PawnB || b[to + 1] == PawnB))
            G.EnPassantFile[next] = static_cast<uint8_t>(from % 10 - 1);
        if (to > 90) {
            const uint8_t promotion = G.MovePromotion[ply][index];
            placed = (promotion >= KnightA && promotion <= QueenA) ? promotion : QueenA;
        }
        if ((diff == 9 || diff == 11) && b[to] == EmptySquare) b[to - 10] = EmptySquare;
    } else if (care == PawnOfB) {
        if (Full && diff == -20 && (b[to - 1] == PawnA || b[to + 1] == PawnA))
            G.EnPassantFile[next] = static_cast<uint8_t>(from % 10 - 1);
        if (to < 29) {
            const uint8_t promotion = G.MovePromotion[ply][index];
            placed = (promotion >= KnightB && promotion <= QueenB) ? promotion : QueenB;
        }
        if ((diff == -9 || diff == -11) && b[to] == EmptySquare) b[to + 10] = EmptySquare;
    } else if (care == KingMover) {
        MakeKingMove(piece, from, to, ply, Full);
    } else if (Full && care == RookMover && MoveCares.RookCorner[from]) {
        MakeRookCornerMove(piece, from, ply);
    }
    if (Full && MoveCares.RookCorner[to]) RemoveRightOfCapturedCorner(piece, to, ply);
    b[to] = placed;
    b[from] = EmptySquare;
}

inline void MakeMoveFull(uint8_t index, uint8_t ply) {
    MakeMoveOf<true>(index, ply);
}

inline void MakeMove(uint8_t index, uint8_t ply) {
    MakeMoveOf<false>(index, ply);
}

inline void UnmakeMove(uint8_t index, uint8_t ply) {
    const uint8_t from = G.MoveFrom[ply][index];
    const uint8_t to = G.MoveTo[ply][index];
    uint8_t* b = G.SearchBoard;
    const uint8_t* snapshot = G.BoardSnapshots[ply];
    const uint8_t piece = b[from] = snapshot[from];
    b[to] = snapshot[to];
    const int diff = to - from;
    const uint8_t care = MoveCares.OfCode[piece];
    if (care == PlainMover || care == RookMover) {
        // Only the two squares changed.
    } else if (care == PawnOfA) {
        if ((diff == 9 || diff == 11) && snapshot[to] == EmptySquare) b[to - 10] = PawnB;
    } else if (care == PawnOfB) {
        if ((diff == -9 || diff == -11) && snapshot[to] == EmptySquare) b[to + 10] = PawnA;
    } else if (diff == 2 || diff == -2) {
        UnmakeCastling(piece, to); // a king's castling move
    }
}
