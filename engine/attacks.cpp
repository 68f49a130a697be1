#include "engine/attacks.h"

#include <cassert>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/state.h"
#include "engine/tables.h"

namespace {

// First non-empty square along dir from the square at `at`. The attack tests read the board
// through a pointer to their square: the neighbours are then plain offsets of one register.
inline uint8_t FirstPieceOnRay(const uint8_t* at, int dir) {
    at += dir;
    while (*at == EmptySquare) at += dir;
    return *at;
}

#ifndef NDEBUG
// The attack terms one by one: the neighbour and knight squares, then the rays.
inline unsigned AttackSumByTermsB(int s) {
    const uint8_t* at = G.SearchBoard + s;
    const uint8_t* king = PT.IsPieceKind[KindKingB];
    const uint8_t* knight = PT.IsPieceKind[KindKnightB];
    unsigned sum = king[at[1]] + king[at[-10]] + king[at[-11]] + king[at[-9]] + king[at[10]] + king[at[-1]] +
                   PT.KingOrPawnB[at[11]] + PT.KingOrPawnB[at[9]];
    sum += knight[at[-21]] + knight[at[-19]] + knight[at[-8]] + knight[at[12]] + knight[at[21]] +
           knight[at[19]] + knight[at[8]] + knight[at[-12]];
    sum += PT.QueenOrRookB[FirstPieceOnRay(at, -10)] + PT.QueenOrRookB[FirstPieceOnRay(at, 1)] +
           PT.QueenOrRookB[FirstPieceOnRay(at, 10)] + PT.QueenOrRookB[FirstPieceOnRay(at, -1)];
    sum += PT.QueenOrBishopB[FirstPieceOnRay(at, -11)] + PT.QueenOrBishopB[FirstPieceOnRay(at, -9)] +
           PT.QueenOrBishopB[FirstPieceOnRay(at, 11)] + PT.QueenOrBishopB[FirstPieceOnRay(at, 9)];
    return sum;
}

inline unsigned AttackSumByTermsA(int s) {
    const uint8_t* at = G.SearchBoard + s;
    const uint8_t* king = PT.IsPieceKind[KindKingA];
    const uint8_t* knight = PT.IsPieceKind[KindKnightA];
    unsigned sum = king[at[1]] + king[at[-10]] + king[at[10]] + king[at[-1]] + king[at[11]] + king[at[9]] +
                   PT.KingOrPawnA[at[-11]] + PT.KingOrPawnA[at[-9]];
    sum += knight[at[-21]] + knight[at[-19]] + knight[at[-8]] + knight[at[12]] + knight[at[21]] +
           knight[at[19]] + knight[at[8]] + knight[at[-12]];
    sum += PT.QueenOrRookA[FirstPieceOnRay(at, -10)] + PT.QueenOrRookA[FirstPieceOnRay(at, 1)] +
           PT.QueenOrRookA[FirstPieceOnRay(at, 10)] + PT.QueenOrRookA[FirstPieceOnRay(at, -1)];
    sum += PT.QueenOrBishopA[FirstPieceOnRay(at, -11)] + PT.QueenOrBishopA[FirstPieceOnRay(at, -9)] +
           PT.QueenOrBishopA[FirstPieceOnRay(at, 11)] + PT.QueenOrBishopA[FirstPieceOnRay(at, 9)];
    return sum;
}

// The same terms, stopping at the first attacker: none of the terms is
// negative and their sum stays below 256, so "sum != 0" is "some term != 0".
inline bool AnyAttackByTermsB(int s) {
    const uint8_t* at = G.SearchBoard + s;
    const uint8_t* king = PT.IsPieceKind[KindKingB];
    const uint8_t* knight = PT.IsPieceKind[KindKnightB];
    if (king[at[1]] | king[at[-10]] | king[at[-11]] | king[at[-9]] | king[at[10]] | king[at[-1]] |
        PT.KingOrPawnB[at[11]] | PT.KingOrPawnB[at[9]])
        return true;
    if (knight[at[-21]] | knight[at[-19]] | knight[at[-8]] | knight[at[12]] | knight[at[21]] |
        knight[at[19]] | knight[at[8]] | knight[at[-12]])
        return true;
    return PT.QueenOrRookB[FirstPieceOnRay(at, -10)] | PT.QueenOrRookB[FirstPieceOnRay(at, 1)] |
           PT.QueenOrRookB[FirstPieceOnRay(at, 10)] | PT.QueenOrRookB[FirstPieceOnRay(at, -1)] |
           PT.QueenOrBishopB[FirstPieceOnRay(at, -11)] | PT.QueenOrBishopB[FirstPieceOnRay(at, -9)] |
           PT.QueenOrBishopB[FirstPieceOnRay(at, 11)] | PT.QueenOrBishopB[FirstPieceOnRay(at, 9)];
}

inline bool AnyAttackByTermsA(int s) {
    const uint8_t* at = G.SearchBoard + s;
    const uint8_t* king = PT.IsPieceKind[KindKingA];
    const uint8_t* knight = PT.IsPieceKind[KindKnightA];
    if (king[at[1]] | king[at[-10]] | king[at[10]] | king[at[-1]] | king[at[11]] | king[at[9]] |
        PT.KingOrPawnA[at[-11]] | PT.KingOrPawnA[at[-9]])
        return true;
    if (knight[at[-21]] | knight[at[-19]] | knight[at[-8]] | knight[at[12]] | knight[at[21]] |
        knight[at[19]] | knight[at[8]] | knight[at[-12]])
        return true;
    return PT.QueenOrRookA[FirstPieceOnRay(at, -10)] | PT.QueenOrRookA[FirstPieceOnRay(at, 1)] |
           PT.QueenOrRookA[FirstPieceOnRay(at, 10)] | PT.QueenOrRookA[FirstPieceOnRay(at, -1)] |
           PT.QueenOrBishopA[FirstPieceOnRay(at, -11)] | PT.QueenOrBishopA[FirstPieceOnRay(at, -9)] |
           PT.QueenOrBishopA[FirstPieceOnRay(at, 11)] | PT.QueenOrBishopA[FirstPieceOnRay(at, 9)];
}

#endif

// By piece code, what a piece right next to the square along a step adds to the count: its
// neighbour term (king, or pawn on its side's two sources) and its ray term, the ray ending
// there. A ray whose first square is empty reads only its far end.
struct NextToTable {
    uint8_t Straight[256];     // steps +-1, +-10
    uint8_t PawnDiagonal[256]; // the two diagonal steps a pawn of the side attacks from
    uint8_t Diagonal[256];     // the other two
};

constexpr NextToTable MakeNextToTable(uint8_t pawn) {
    NextToTable t{};
    const int bishop = pawn + 2, rook = pawn + 3, queen = pawn + 4, king = pawn + 5;
    t.Straight[king] = t.Diagonal[king] = t.PawnDiagonal[king] = 1;
    t.PawnDiagonal[pawn] = 1;
    t.Straight[rook] = t.Straight[queen] = 1;
    t.Diagonal[bishop] = t.Diagonal[queen] = t.PawnDiagonal[bishop] = t.PawnDiagonal[queen] = 1;
    return t;
}

inline constexpr NextToTable NextToA = MakeNextToTable(PawnA), NextToB = MakeNextToTable(PawnB);

// The neighbour term plus the ray term along d.
inline unsigned LineTerm(const uint8_t* at, int d, const uint8_t* nextTo, const uint8_t* farEnd) {
    const uint8_t* on = at + d;
    if (*on != EmptySquare) return nextTo[*on];
    do on += d;
    while (*on == EmptySquare);
    return farEnd[*on];
}

inline unsigned KnightTermsB(const uint8_t* at) {
    const uint8_t* knight = PT.IsPieceKind[KindKnightB];
    return knight[at[-21]] + knight[at[-19]] + knight[at[-8]] + knight[at[12]] + knight[at[21]] +
           knight[at[19]] + knight[at[8]] + knight[at[-12]];
}

inline unsigned KnightTermsA(const uint8_t* at) {
    const uint8_t* knight = PT.IsPieceKind[KindKnightA];
    return knight[at[-21]] + knight[at[-19]] + knight[at[-8]] + knight[at[12]] + knight[at[21]] +
           knight[at[19]] + knight[at[8]] + knight[at[-12]];
}

// Side B's pawns attack from s + 9 and s + 11, side A's from s - 9 and s - 11.
inline unsigned LineTermsB(const uint8_t* at) {
    const NextToTable& n = NextToB;
    return LineTerm(at, -10, n.Straight, PT.QueenOrRookB) + LineTerm(at, 1, n.Straight, PT.QueenOrRookB) +
           LineTerm(at, 10, n.Straight, PT.QueenOrRookB) + LineTerm(at, -1, n.Straight, PT.QueenOrRookB) +
           LineTerm(at, -11, n.Diagonal, PT.QueenOrBishopB) +
           LineTerm(at, -9, n.Diagonal, PT.QueenOrBishopB) +
           LineTerm(at, 11, n.PawnDiagonal, PT.QueenOrBishopB) +
           LineTerm(at, 9, n.PawnDiagonal, PT.QueenOrBishopB);
}

inline unsigned LineTermsA(const uint8_t* at) {
    const NextToTable& n = NextToA;
    return LineTerm(at, -10, n.Straight, PT.QueenOrRookA) + LineTerm(at, 1, n.Straight, PT.QueenOrRookA) +
           LineTerm(at, 10, n.Straight, PT.QueenOrRookA) + LineTerm(at, -1, n.Straight, PT.QueenOrRookA) +
           LineTerm(at, -11, n.PawnDiagonal, PT.QueenOrBishopA) +
           LineTerm(at, -9, n.PawnDiagonal, PT.QueenOrBishopA) +
           LineTerm(at, 11, n.Diagonal, PT.QueenOrBishopA) + LineTerm(at, 9, n.Diagonal, PT.QueenOrBishopA);
}

// The same sums as term by term: each square next to s is read once for its neighbour and ray terms.
inline unsigned AttackSumB(int s) {
    const uint8_t* at = G.SearchBoard + s;
    const unsigned sum = KnightTermsB(at) + LineTermsB(at);
    assert(sum == AttackSumByTermsB(s));
    return sum;
}

inline unsigned AttackSumA(int s) {
    const uint8_t* at = G.SearchBoard + s;
    const unsigned sum = KnightTermsA(at) + LineTermsA(at);
    assert(sum == AttackSumByTermsA(s));
    return sum;
}

// Some attacker: none of the terms is negative and their sum stays below 256, so the test stops
// at the first line (or the knights) with a term. Inline by force, as whole-program optimisation
// otherwise leaves it out of the king tests.
[[gnu::always_inline]] inline bool AnyAttackB(int s) {
    const uint8_t* at = G.SearchBoard + s;
    const NextToTable& n = NextToB;
    const bool any =
        LineTerm(at, -10, n.Straight, PT.QueenOrRookB) || LineTerm(at, 1, n.Straight, PT.QueenOrRookB) ||
        LineTerm(at, 10, n.Straight, PT.QueenOrRookB) || LineTerm(at, -1, n.Straight, PT.QueenOrRookB) ||
        LineTerm(at, -11, n.Diagonal, PT.QueenOrBishopB) || LineTerm(at, -9, n.Diagonal, PT.QueenOrBishopB) ||
        LineTerm(at, 11, n.PawnDiagonal, PT.QueenOrBishopB) ||
        LineTerm(at, 9, n.PawnDiagonal, PT.QueenOrBishopB) || KnightTermsB(at) != 0;
    assert(any == AnyAttackByTermsB(s));
    return any;
}

[[gnu::always_inline]] inline bool AnyAttackA(int s) {
    const uint8_t* at = G.SearchBoard + s;
    const NextToTable& n = NextToA;
    const bool any =
        LineTerm(at, -10, n.Straight, PT.QueenOrRookA) || LineTerm(at, 1, n.Straight, PT.QueenOrRookA) ||
        LineTerm(at, 10, n.Straight, PT.QueenOrRookA) || LineTerm(at, -1, n.Straight, PT.QueenOrRookA) ||
        LineTerm(at, -11, n.PawnDiagonal, PT.QueenOrBishopA) ||
        LineTerm(at, -9, n.PawnDiagonal, PT.QueenOrBishopA) ||
        LineTerm(at, 11, n.Diagonal, PT.QueenOrBishopA) || LineTerm(at, 9, n.Diagonal, PT.QueenOrBishopA) ||
        KnightTermsA(at) != 0;
    assert(any == AnyAttackByTermsA(s));
    return any;
}

// Last square from 21 to 98 that holds `code`, or 0. The king test runs after every make: with SSE2
// five 16-byte compares cover squares 21..100 (99 and 100 are border, never a piece).
inline int FindLastSquare(uint8_t code) {
#if defined(__SSE2__)
    const uint8_t* b = G.SearchBoard + 21;
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(code));
    auto matches = [&](int offset) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + offset));
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))));
    };
    const uint64_t high = matches(64);
    if (high) return 21 + 64 + 63 - __builtin_clzll(high);
    const uint64_t low = matches(0) | matches(16) << 16 | matches(32) << 32 | matches(48) << 48;
    return low ? 21 + 63 - __builtin_clzll(low) : 0;
#else
    const void* found = memrchr(G.SearchBoard + 21, code, 78);
    return found ? int(static_cast<const uint8_t*>(found) - G.SearchBoard) : 0;
#endif
}

// Walks the ray from `from` toward `to`; a hit needs empty squares in between.
inline bool ReachesAlong(int from, int to, int dir) {
    const uint8_t* b = G.SearchBoard;
    int s = from + dir;
    while (true) {
        if (s == to) return true;
        if (b[s] != EmptySquare) return false;
        s += dir;
    }
}

inline bool SliderReaches(int from, int to, bool straight, bool diagonal) {
    if (to > from) {
        return (diagonal && (ReachesAlong(from, to, 11) || ReachesAlong(from, to, 9))) ||
               (straight && (ReachesAlong(from, to, 10) || ReachesAlong(from, to, 1)));
    }
    return (diagonal && (ReachesAlong(from, to, -11) || ReachesAlong(from, to, -9))) ||
           (straight && (ReachesAlong(from, to, -10) || ReachesAlong(from, to, -1)));
}

inline bool KnightStep(int diff) {
    return diff == -21 || diff == -19 || diff == -12 || diff == -8 || diff == 8 || diff == 12 || diff == 19 ||
           diff == 21;
}

inline bool KingStep(int distance, int from, int home) {
    return distance == 1 || distance == 9 || distance == 10 || distance == 11 ||
           (distance == 2 && from == home);
}

} // namespace

uint8_t CountAttacksBySideB(uint8_t square) {
    return static_cast<uint8_t>(AttackSumB(square));
}

uint8_t CountAttacksBySideA(uint8_t square) {
    return static_cast<uint8_t>(AttackSumA(square));
}

bool IsAttackedBySideB(uint8_t square) {
    return AnyAttackB(square);
}

bool IsAttackedBySideA(uint8_t square) {
    return AnyAttackA(square);
}

uint8_t IsSideAKingAttacked() {
    const int king = FindLastSquare(KingA);
    if (king == 0) return 1;
    return AnyAttackB(king) ? 1 : 0;
}

uint8_t IsSideBKingAttacked() {
    const int king = FindLastSquare(KingB);
    if (king == 0) return 1;
    return AnyAttackA(king) ? 1 : 0;
}

uint8_t IsPseudoLegalMoveSideA(uint8_t from, uint8_t to) {
    const uint8_t* b = G.SearchBoard;
    const uint8_t piece = b[from];
    const uint8_t target = b[to];
    if (piece >= 7 || target < 10 || target > 17) return 0;
    const int diff = to - from;
    const int distance = diff < 0 ? -diff : diff;
    switch (piece) {
    case KingA: return KingStep(distance, from, G.BoardFlipped == 0 ? 25 : 24);
    case QueenA: return SliderReaches(from, to, true, true);
    case RookA: return SliderReaches(from, to, true, false);
    case BishopA: return SliderReaches(from, to, false, true);
    case KnightA: return KnightStep(diff);
    case PawnA:
        if (diff == 10) return target == EmptySquare;
        if (diff == 20) return from < 39 && target == EmptySquare && b[to - 10] == EmptySquare;
        if (diff == 9 || diff == 11) {
            if (PT.IsSideBPiece[target]) return 1;
            return target == EmptySquare && from >= 61 && from <= 68 && G.EnPassantFile[G.Ply] == to % 10 - 1;
        }
        return 0;
    default: return 0;
    }
}

uint8_t IsPseudoLegalMoveSideB(uint8_t from, uint8_t to) {
    const uint8_t* b = G.SearchBoard;
    const uint8_t piece = b[from];
    const uint8_t target = b[to];
    if (piece < 11 || piece > 17 || target >= 11) return 0;
    const int diff = to - from;
    const int distance = diff < 0 ? -diff : diff;
    switch (piece) {
    case KingB: return KingStep(distance, from, G.BoardFlipped == 0 ? 95 : 94);
    case QueenB: return SliderReaches(from, to, true, true);
    case RookB: return SliderReaches(from, to, true, false);
    case BishopB: return SliderReaches(from, to, false, true);
    case KnightB: return KnightStep(diff);
    case PawnB:
        if (diff == -10) return target == EmptySquare;
        if (diff == -20) return from > 80 && target == EmptySquare && b[to + 10] == EmptySquare;
        if (diff == -9 || diff == -11) {
            if (PT.IsSideAPiece[target]) return 1;
            return target == EmptySquare && from >= 51 && from <= 58 && G.EnPassantFile[G.Ply] == to % 10 - 1;
        }
        return 0;
    default: return 0;
    }
}
