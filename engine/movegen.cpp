#include "engine/movegen.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/builds.h"
#include "engine/movegen_captures.h"
#include "engine/movelist_edit.h"
#include "engine/search_margins.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

// What the two sides' generators differ in. Orders of directions are part of the move order.
struct SideA {
    static constexpr uint8_t Pawn = PawnA, Knight = KnightA, Bishop = BishopA, Rook = RookA, Queen = QueenA,
                             King = KingA;
    static constexpr int Forward = 10;
    static constexpr int KingSteps[8] = {1, -1, -11, -10, -9, 11, 10, 9};
    static constexpr int RookRays[4] = {10, 1, -10, -1};
    static constexpr int BishopRays[4] = {11, 9, -11, -9};
    static constexpr int KnightJumps[8] = {21, 19, 8, 12, -21, -19, -8, -12};
    static const uint8_t* Targets() { return PT.CanTargetA; }
    static const uint8_t* Enemies() { return PT.IsSideBPiece; }
};

struct SideB {
    static constexpr uint8_t Pawn = PawnB, Knight = KnightB, Bishop = BishopB, Rook = RookB, Queen = QueenB,
                             King = KingB;
    static constexpr int Forward = -10;
    static constexpr int KingSteps[8] = {-1, 1, 11, 10, 9, -11, -10, -9};
    static constexpr int RookRays[4] = {-10, 1, 10, -1};
    static constexpr int BishopRays[4] = {-11, -9, 11, 9};
    static constexpr int KnightJumps[8] = {-21, -19, -8, -12, 21, 19, 8, 12};
    static const uint8_t* Targets() { return PT.CanTargetB; }
    static const uint8_t* Enemies() { return PT.IsSideAPiece; }
};

// Writes moves into one ply's list. Captures gets bit i for a capture at entry i; it is read only
// when the list ends at most at entry 63 (past that the bits wrap). Squares and the count are
// word-sized, so that no index needs widening.
struct ListWriter {
    uint8_t* From;
    uint8_t* To;
    std::size_t Count;
    uint64_t Captures;
    void Add(std::ptrdiff_t from, std::ptrdiff_t to) {
        From[Count] = uint8_t(from);
        To[Count] = uint8_t(to);
        ++Count;
    }
    void AddCapture(std::ptrdiff_t from, std::ptrdiff_t to) {
        Captures |= 1ull << (Count & 63);
        Add(from, to);
    }
    // A step to an empty square or onto an enemy piece (the targets of CanTarget).
    void AddStep(const uint8_t* board, const uint8_t* enemies, std::ptrdiff_t from, std::ptrdiff_t to) {
        const uint8_t code = board[to];
        if (code == EmptySquare)
            Add(from, to);
        else if (enemies[code])
            AddCapture(from, to);
    }
};

// No piece has more moves than a queen in the open (27): while the list has room for them all, a
// piece's moves are written without a test of the capacity.
constexpr unsigned MostPieceMoves = 27;

// One ray, its direction fixed at compile time (the ray loop needs no stride of its own).
template <int Dir>
inline void AddRay(ListWriter& w, const uint8_t* board, const uint8_t* enemies, std::ptrdiff_t from) {
    std::ptrdiff_t to = from + Dir;
    while (board[to] == EmptySquare) {
        w.Add(from, to);
        to += Dir;
    }
    if (enemies[board[to]]) w.AddCapture(from, to);
}

// The four rays of a rook or a bishop, in the side's order.
template <const int (&Rays)[4]>
inline void AddRays(ListWriter& w, const uint8_t* board, const uint8_t* enemies, std::ptrdiff_t from) {
    AddRay<Rays[0]>(w, board, enemies, from);
    AddRay<Rays[1]>(w, board, enemies, from);
    AddRay<Rays[2]>(w, board, enemies, from);
    AddRay<Rays[3]>(w, board, enemies, from);
}

inline bool Empty(const uint8_t* board, int sq) {
    return board[sq] == EmptySquare;
}

// Castling moves are written out of line (a king a scan); returns the new count.
[[gnu::noinline]] std::size_t AddCastlingA(ListWriter w, const uint8_t* b, int from, uint8_t ply) {
    int r = G.CastlingRights[ply] / 4;
    bool shortSide = r == 1 || r == 3, longSide = r == 2 || r == 3;
    if (G.BoardFlipped == 0) {
        if (from != 25) return w.Count;
        if (shortSide && Empty(b, 26) && Empty(b, 27) && b[28] == RookA && CountAttacksBySideB(26) == 0)
            w.Add(25, 27);
        if (longSide && Empty(b, 24) && Empty(b, 23) && Empty(b, 22) && b[21] == RookA &&
            CountAttacksBySideB(24) == 0)
            w.Add(25, 23);
    } else {
        if (from != 24) return w.Count;
        if (shortSide && Empty(b, 23) && Empty(b, 22) && b[21] == RookA && CountAttacksBySideB(23) == 0)
            w.Add(24, 22);
        if (longSide && Empty(b, 25) && Empty(b, 26) && Empty(b, 27) && b[28] == RookA &&
            CountAttacksBySideB(25) == 0)
            w.Add(24, 26);
    }
    return w.Count;
}

[[gnu::noinline]] std::size_t AddCastlingB(ListWriter w, const uint8_t* b, int from, uint8_t ply) {
    int r = G.CastlingRights[ply] % 4;
    bool shortSide = r == 1 || r == 3, longSide = r == 2 || r == 3;
    if (G.BoardFlipped == 0) {
        if (from != 95) return w.Count;
        if (shortSide && Empty(b, 96) && Empty(b, 97) && b[98] == RookB && CountAttacksBySideA(96) == 0)
            w.Add(95, 97);
        if (longSide && Empty(b, 94) && Empty(b, 93) && Empty(b, 92) && b[91] == RookB &&
            CountAttacksBySideA(94) == 0)
            w.Add(95, 93);
    } else {
        if (from != 94) return w.Count;
        if (shortSide && Empty(b, 93) && Empty(b, 92) && b[91] == RookB && CountAttacksBySideA(93) == 0)
            w.Add(94, 92);
        if (longSide && Empty(b, 95) && Empty(b, 96) && Empty(b, 97) && b[98] == RookB &&
            CountAttacksBySideA(95) == 0)
            w.Add(94, 96);
    }
    return w.Count;
}

// Kept inline by force: whole-program optimisation left the pawn steps out of the scan loop.
[[gnu::always_inline]] inline void AddPawnA(ListWriter& w, const uint8_t* b, const uint8_t* enemies,
                                            std::ptrdiff_t from, uint8_t ply) {
    const bool pushes = Empty(b, int(from) + 10);
    if (pushes) w.Add(from, from + 10);
    if (enemies[b[from + 11]]) w.AddCapture(from, from + 11);
    if (enemies[b[from + 9]]) w.AddCapture(from, from + 9);
    if (from < 39 && pushes && Empty(b, int(from) + 20)) w.Add(from, from + 20);
    if (from >= 61 && from <= 68) {
        int file = int(from) % 10 - 1;
        int ep = G.EnPassantFile[ply];
        if (ep == file - 1) w.Add(from, from + 9);
        if (ep == file + 1) w.Add(from, from + 11);
    }
}

[[gnu::always_inline]] inline void AddPawnB(ListWriter& w, const uint8_t* b, const uint8_t* enemies,
                                            std::ptrdiff_t from, uint8_t ply) {
    const bool pushes = Empty(b, int(from) - 10);
    if (pushes) w.Add(from, from - 10);
    if (enemies[b[from - 11]]) w.AddCapture(from, from - 11);
    if (enemies[b[from - 9]]) w.AddCapture(from, from - 9);
    if (from > 80 && pushes && Empty(b, int(from) - 20)) w.Add(from, from - 20);
    if (from >= 51 && from <= 58) {
        int file = int(from) % 10 - 1;
        int ep = G.EnPassantFile[ply];
        if (ep == file - 1) w.Add(from, from - 11);
        if (ep == file + 1) w.Add(from, from - 9);
    }
}

template <class S>
[[gnu::always_inline]] inline void AddPieceMoves(ListWriter& w, const uint8_t* b, std::ptrdiff_t from,
                                                 uint8_t code, uint8_t ply) {
    const uint8_t* enemies = S::Enemies();
    if (code == S::Pawn) { // the most common piece, ahead of the jump table
        if constexpr (S::Forward > 0)
            AddPawnA(w, b, enemies, from, ply);
        else
            AddPawnB(w, b, enemies, from, ply);
        return;
    }
    switch (code) {
    case S::King:
        for (int d : S::KingSteps) w.AddStep(b, enemies, from, from + d);
        if constexpr (S::Forward > 0) {
            // Without a right left there is no castling move to look for.
            if (G.InCheckA[ply] == 0 && G.CastlingRights[ply] / 4 != 0)
                w.Count = AddCastlingA(w, b, int(from), ply);
        } else {
            if (G.InCheckB[ply] == 0 && G.CastlingRights[ply] % 4 != 0)
                w.Count = AddCastlingB(w, b, int(from), ply);
        }
        break;
    case S::Queen:
        AddRays<S::BishopRays>(w, b, enemies, from);
        AddRays<S::RookRays>(w, b, enemies, from);
        break;
    case S::Rook: AddRays<S::RookRays>(w, b, enemies, from); break;
    case S::Bishop: AddRays<S::BishopRays>(w, b, enemies, from); break;
    case S::Knight:
        for (int d : S::KnightJumps) w.AddStep(b, enemies, from, from + d);
        break;
    default: // the own-piece bytes leave knights to kings here
        assert(false);
        __builtin_unreachable();
    }
}

// A piece's moves once the list may fill up, through a scratch list: past the capacity the last
// slot is overwritten and the count stays put, so a list never reaches the "none" value 250.
// Kept apart from the scan, which it would otherwise slow down. Returns the new count.
template <class S>
[[gnu::noinline]] std::size_t AddPieceMovesNearFull(ListWriter w, const uint8_t* b, int sq, uint8_t ply) {
    uint8_t from[MostPieceMoves], to[MostPieceMoves];
    ListWriter more{from, to, 0, 0};
    AddPieceMoves<S>(more, b, sq, b[sq], ply);
    for (std::size_t i = 0; i < more.Count; ++i) {
        w.From[w.Count] = from[i];
        w.To[w.Count] = to[i];
        w.Count += w.Count < MaxListMoves;
    }
    return w.Count;
}

// Square of each bit of OwnSquares, for side A (rows upward) and side B (rows downward).
struct BitSquares {
    uint8_t Up[64], Down[64];
};
constexpr BitSquares MakeBitSquares() {
    BitSquares s{};
    for (int i = 0; i < 64; ++i) {
        s.Up[i] = uint8_t(21 + 10 * (i / 8) + i % 8);
        s.Down[i] = uint8_t(21 + 10 * (7 - i / 8) + i % 8);
    }
    return s;
}
constexpr BitSquares SquareOfBit = MakeBitSquares();

// `captures` gets the list's capture bits (see ListWriter).
template <class S> int Scan(uint8_t ply, uint64_t& captures) {
    const uint8_t* b = G.SearchBoard;
    ListWriter w{G.MoveFrom[ply], G.MoveTo[ply], 0, 0};
    // The own pieces first, in a loop of their own: the word constants stay out of the moves. The
    // bits come in the order of the rows visited, each row's squares upward.
    const OwnSquares own = ReadOwnSquares(b, S::Pawn, S::Forward < 0);
    G.PiecesOnBoard = uint8_t(own.Pieces);
    const uint8_t* squareOf = S::Forward > 0 ? SquareOfBit.Up : SquareOfBit.Down;
    for (uint64_t bits = own.Bits; bits; bits &= bits - 1) {
        const std::ptrdiff_t sq = squareOf[std::countr_zero(bits)];
        if (w.Count <= MaxListMoves - MostPieceMoves)
            AddPieceMoves<S>(w, b, sq, b[sq], ply);
        else
            w.Count = AddPieceMovesNearFull<S>(w, b, int(sq), ply);
    }
    G.GeneratedCount = uint8_t(w.Count % 256);
    captures = w.Captures;
    return int(w.Count);
}

// --- The capture generator's scan ---

// By bit of OwnSquares (side A's order or side B's): the squares, as bits of the same order, that a
// piece there could take on: each ray to the board's edge, the knight jumps, the king steps and the
// pawn's two captures. No enemy piece on them means no capture there, whatever stands between.
struct ReachTable {
    uint64_t Ray[8][64]; // by RayIndex
    uint64_t Knight[64], King[64], Pawn[64];
};

constexpr int RayIndex(int dir) {
    return dir == 1     ? 0
           : dir == -1  ? 1
           : dir == 10  ? 2
           : dir == -10 ? 3
           : dir == 9   ? 4
           : dir == -9  ? 5
           : dir == 11  ? 6
                        : 7;
}

template <class S> constexpr ReachTable MakeReachTable() {
    ReachTable t{};
    const uint8_t* squareOf = S::Forward > 0 ? SquareOfBit.Up : SquareOfBit.Down;
    auto bitOf = [&](int s) {
        const int row = (s - 21) / 10, file = (s - 21) % 10;
        return uint64_t(1) << (8 * (S::Forward > 0 ? row : 7 - row) + file);
    };
    for (int i = 0; i < 64; ++i) {
        const int sq = squareOf[i];
        for (int d : {1, -1, 10, -10, 9, -9, 11, -11})
            for (int s = sq + d; IsPlayingSquare(s); s += d) t.Ray[RayIndex(d)][i] |= bitOf(s);
        for (int d : S::KnightJumps)
            if (IsPlayingSquare(sq + d)) t.Knight[i] |= bitOf(sq + d);
        for (int d : S::KingSteps)
            if (IsPlayingSquare(sq + d)) t.King[i] |= bitOf(sq + d);
        for (int d : {S::Forward + 1, S::Forward - 1})
            if (IsPlayingSquare(sq + d)) t.Pawn[i] |= bitOf(sq + d);
    }
    return t;
}

template <class S> inline constexpr ReachTable Reach = MakeReachTable<S>();

// A ray's capture only: the empty squares are passed without a move; without an enemy piece on
// the ray (`reached` 0) there is nothing to walk.
template <int Dir>
inline void AddRayCapture(ListWriter& w, const uint8_t* board, const uint8_t* enemies, std::ptrdiff_t from,
                          uint64_t reached) {
    if (reached == 0) {
        assert(!enemies[FirstPieceAlong(uint8_t(from), Dir)]);
        return;
    }
    std::ptrdiff_t to = from + Dir;
    while (board[to] == EmptySquare) to += Dir;
    if (enemies[board[to]]) w.AddCapture(from, to);
}

// The rays of one piece by its square's bit `i`.
template <int D0, int D1, int D2, int D3>
inline void AddRayCaptures(ListWriter& w, const uint8_t* board, const uint8_t* enemies, std::ptrdiff_t from,
                           const ReachTable& reach, int i, uint64_t enemyBits) {
    AddRayCapture<D0>(w, board, enemies, from, reach.Ray[RayIndex(D0)][i] & enemyBits);
    AddRayCapture<D1>(w, board, enemies, from, reach.Ray[RayIndex(D1)][i] & enemyBits);
    AddRayCapture<D2>(w, board, enemies, from, reach.Ray[RayIndex(D2)][i] & enemyBits);
    AddRayCapture<D3>(w, board, enemies, from, reach.Ray[RayIndex(D3)][i] & enemyBits);
}

template <class S>
inline void AddRookCaptures(ListWriter& w, const uint8_t* board, const uint8_t* enemies, std::ptrdiff_t from,
                            int i, uint64_t enemyBits) {
    AddRayCaptures<S::RookRays[0], S::RookRays[1], S::RookRays[2], S::RookRays[3]>(w, board, enemies, from,
                                                                                   Reach<S>, i, enemyBits);
}

template <class S>
inline void AddBishopCaptures(ListWriter& w, const uint8_t* board, const uint8_t* enemies,
                              std::ptrdiff_t from, int i, uint64_t enemyBits) {
    AddRayCaptures<S::BishopRays[0], S::BishopRays[1], S::BishopRays[2], S::BishopRays[3]>(
        w, board, enemies, from, Reach<S>, i, enemyBits);
}

// The steps of a knight or king, looked at only when one of their squares holds an enemy piece.
template <std::size_t N>
inline void AddStepCaptures(ListWriter& w, const uint8_t* b, const uint8_t* enemies, std::ptrdiff_t sq,
                            const int (&steps)[N], uint64_t reached) {
    if (reached == 0) {
#ifndef NDEBUG
        for (int d : steps) assert(!enemies[b[sq + d]]);
#endif
        return;
    }
    for (int d : steps)
        if (enemies[b[sq + d]]) w.AddCapture(sq, sq + d);
}

// A piece's captures, with the pawn's push to the last row and its en-passant steps. `i` is the
// piece's bit in the scan's order, `enemyBits` the enemy pieces in that order.
template <class S>
inline void AddPieceCaptures(ListWriter& w, const uint8_t* b, std::ptrdiff_t sq, uint8_t code, uint8_t ply,
                             int i, uint64_t enemyBits) {
    const uint8_t* enemies = S::Enemies();
    if (code == S::Pawn) { // the most common piece, ahead of the jump table
        constexpr int f = S::Forward, right = f + f / 10, left = f - f / 10; // 10, 11, 9 or -10, -11, -9
        if ((f > 0 ? sq > 80 : sq < 39) && b[sq + f] == EmptySquare) w.Add(sq, sq + f);
        if (Reach<S>.Pawn[i] & enemyBits) {
            if (enemies[b[sq + right]]) w.AddCapture(sq, sq + right);
            if (enemies[b[sq + left]]) w.AddCapture(sq, sq + left);
        } else {
            assert(!enemies[b[sq + right]] && !enemies[b[sq + left]]);
        }
        const int epFirst = f > 0 ? 61 : 51;
        if (sq >= epFirst && sq <= epFirst + 7) {
            int file = int(sq) % 10 - 1;
            int ep = G.EnPassantFile[ply];
            if (ep == file - 1) w.Add(sq, sq + f - 1);
            if (ep == file + 1) w.Add(sq, sq + f + 1);
        }
        return;
    }
    switch (code) {
    case S::King: AddStepCaptures(w, b, enemies, sq, S::KingSteps, Reach<S>.King[i] & enemyBits); break;
    case S::Queen:
        AddBishopCaptures<S>(w, b, enemies, sq, i, enemyBits);
        AddRookCaptures<S>(w, b, enemies, sq, i, enemyBits);
        break;
    case S::Rook: AddRookCaptures<S>(w, b, enemies, sq, i, enemyBits); break;
    case S::Bishop: AddBishopCaptures<S>(w, b, enemies, sq, i, enemyBits); break;
    case S::Knight: AddStepCaptures(w, b, enemies, sq, S::KnightJumps, Reach<S>.Knight[i] & enemyBits); break;
    default: // the own-piece bytes leave knights to kings here
        assert(false);
        __builtin_unreachable();
    }
}

// The same rows and squares as Scan; no piece has more than eight captures, and the list has no
// capacity test (as many captures as the board allows).
template <class S> int ScanCaptures(uint8_t ply, uint64_t& captures) {
    const uint8_t* b = G.SearchBoard;
    ListWriter w{G.MoveFrom[ply], G.MoveTo[ply], 0, 0};
    const OwnSquares own = ReadOwnSquares(b, S::Pawn, S::Forward < 0);
    const uint8_t* squareOf = S::Forward > 0 ? SquareOfBit.Up : SquareOfBit.Down;
    for (uint64_t bits = own.Bits; bits; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        const std::ptrdiff_t sq = squareOf[i];
        AddPieceCaptures<S>(w, b, sq, b[sq], ply, i, own.Enemies);
    }
    // A playing square holds a piece of one side or nothing: the pieces are the two sides' bits.
    const int pieces = std::popcount(own.Bits) + std::popcount(own.Enemies);
    assert(pieces == own.Pieces);
    G.PiecesOnBoard = uint8_t(pieces);
    G.GeneratedCount = uint8_t(w.Count % 256);
    captures = w.Captures;
    return int(w.Count);
}

// --- Ordering of the full list ---

// Index of (f, t) among first..last, or -1.
inline int FindMoveByEntry(const uint8_t* from, const uint8_t* to, int first, int last, SquarePair m) {
    for (int i = first; i <= last; ++i)
        if (from[i] == m.From && to[i] == m.To) return i;
    return -1;
}

// The same, sixteen entries a step by SSE2 compares of both bytes; the entries past last that a
// step reads (still inside the ply's list) are masked off, so the first match is the same.
inline int FindMove(const uint8_t* from, const uint8_t* to, int first, int last, SquarePair m) {
    const __m128i f = _mm_set1_epi8(char(m.From)), t = _mm_set1_epi8(char(m.To));
    int i = first;
    for (; i <= last && i + 16 <= MoveListSize; i += 16) {
        const __m128i fromHits =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), f);
        const __m128i toHits = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i)), t);
        unsigned hits = unsigned(_mm_movemask_epi8(_mm_and_si128(fromHits, toHits)));
        if (last - i < 15) hits &= (2u << (last - i)) - 1;
        if (hits) {
            const int found = i + std::countr_zero(hits);
            assert(found == FindMoveByEntry(from, to, first, last, m));
            return found;
        }
    }
    assert(FindMoveByEntry(from, to, first, std::min(i - 1, last), m) < 0); // i may pass last
    return FindMoveByEntry(from, to, i, last, m);
}

inline bool SameMove(SquarePair a, SquarePair b) {
    return a.From == b.From && a.To == b.To;
}

template <class S> struct Order {
    static constexpr bool IsA = S::Forward > 0;

    static int Value(const uint8_t* b, const uint8_t* from, const uint8_t* to, int i) {
        return PT.PieceValueTenth[b[from[i]]] + PT.PieceValue[b[to[i]]];
    }
    // The capture sort's order: side A ascending, side B descending.
    static bool Before(int a, int c) { return IsA ? a < c : a > c; }
    static bool IsGood(int v) { return IsA ? v < -Margins.GoodCaptureValue : v > Margins.GoodCaptureValue; }
    static bool Qualifies(const uint8_t* b, SquarePair m) {
        return IsA ? (b[m.From] < 10 && b[m.To] > 9) : (b[m.From] > 10 && b[m.To] < 11);
    }

    // The captures to the front, each target looked up.
    static int CapturesForward(const uint8_t* b, uint8_t* from, uint8_t* to, int last) {
        const uint8_t* enemies = S::Enemies();
        int captures = 0, j = 0;
        for (int i = 0; i <= last; ++i) {
            if (!enemies[b[to[i]]]) continue;
            ++captures;
            while (enemies[b[to[j]]] && j != last) ++j;
            if (i > j) {
                ExchangeMoves(from, to, i, j);
                ++j;
            }
        }
        return captures;
    }

    // scanCaptures: the scan's capture bits of the list, or null.
    static uint8_t Full(uint8_t ply, int last, const uint64_t* scanCaptures) {
        const uint8_t* b = G.SearchBoard;
        uint8_t* from = G.MoveFrom[ply];
        uint8_t* to = G.MoveTo[ply];

        // 1. Captures to the front; by the scan's bits while the list fits them (same places).
        int captures;
        if (scanCaptures != nullptr && last < 64) {
#ifndef NDEBUG
            uint8_t f[64], t[64];
            std::memcpy(f, from, 64);
            std::memcpy(t, to, 64);
            const int byEntry = CapturesForward(b, f, t, last);
#endif
            captures = BringMarkedForward(from, to, last, *scanCaptures);
            assert(captures == byEntry && std::memcmp(f, from, std::size_t(last) + 1) == 0 &&
                   std::memcmp(t, to, std::size_t(last) + 1) == 0);
        } else {
            captures = CapturesForward(b, from, to, last);
        }

        // 2. Selection sort of the captures by capture value (the value at k is kept while it stays
        // there). The values are read once and travel with their entries: same compares.
        int values[MaxListMoves];
        for (int i = 0; i < captures; ++i) values[i] = Value(b, from, to, i);
        for (int k = 0; k + 1 < captures; ++k) {
            int atK = values[k];
            for (int m = k + 1; m < captures; ++m) {
                const int v = values[m];
                if (Before(v, atK)) {
                    ExchangeMoves(from, to, k, m);
                    values[m] = atK;
                    values[k] = v;
                    atK = v;
                }
            }
        }

        // 3. Good captures.
        int good = 0;
        while (good < captures && IsGood(values[good])) ++good;
#ifndef NDEBUG
        for (int i = 0; i < captures; ++i) assert(values[i] == Value(b, from, to, i));
#endif

        // 4. Recaptures on the opponent's last square first among the other captures.
        if (captures - good >= 2 && ply > 0 && G.NullMoveFlag[ply - 1] != 1) {
            int current = G.CurrentMoveIndex[ply - 1];
            if (current >= 0 && current < MoveListSize) {
                uint8_t target = G.MoveTo[ply - 1][current];
                int next = good;
                for (int i = good; i < captures; ++i)
                    if (to[i] == target) MoveEntryForward(from, to, i, next++);
            }
        }

        // 5. Remembered moves, each inserted just behind the good captures.
        if (good < last) {
            SquarePair hash = G.HashMove;
            auto insert = [&](SquarePair m) {
                if (!Qualifies(b, m)) return;
                int at = FindMove(from, to, good + 1, last, m);
                if (at >= 0) MoveEntryForward(from, to, at, good);
            };
            SquarePair ra = G.RememberedMovesA[ply], rb = G.RememberedMovesB[ply];
            if (ply > 3) {
                SquarePair rb2 = G.RememberedMovesB[ply - 2], ra2 = G.RememberedMovesA[ply - 2];
                if (!SameMove(rb2, rb) && !SameMove(rb2, ra) && !SameMove(rb2, hash)) insert(rb2);
                if (!SameMove(ra2, rb) && !SameMove(ra2, ra) && !SameMove(ra2, hash)) insert(ra2);
            }
            if (!SameMove(rb, hash)) insert(rb);
            if (!SameMove(ra, hash)) insert(ra);
        }

        // 6. Hash move first.
        SquarePair hash = G.HashMove;
        if (last > 0 && hash.From != hash.To) {
            int at = FindMove(from, to, 1, last, hash);
            if (at >= 0) MoveEntryForward(from, to, at, 0);
        }

        // 7. Queen promotion on every entry, under-promotion copies at the end.
        const int seventhFirst = IsA ? 81 : 31;
        if (RowHoldsCode(b + seventhFirst, S::Pawn)) {
            uint8_t* promotion = G.MovePromotion[ply];
            for (int i = 0; i <= last; ++i) promotion[i] = S::Queen;
            const int scanned = last;
            for (int i = 0; i <= scanned; ++i) {
                bool promotes = b[from[i]] == S::Pawn && (IsA ? to[i] > 90 : to[i] < 29);
                if (!promotes || last >= 246 || Rules.QueenPromotionOnly) continue;
                for (uint8_t piece : {S::Knight, S::Rook, S::Bishop}) {
                    ++last;
                    from[last] = from[i];
                    to[last] = to[i];
                    promotion[last] = piece;
                }
            }
        }
        return uint8_t(last);
    }
};

} // namespace

int ScanSideAMoves(uint8_t ply) {
    uint64_t captures;
    return Scan<SideA>(ply, captures);
}
int ScanSideBMoves(uint8_t ply) {
    uint64_t captures;
    return Scan<SideB>(ply, captures);
}

int ScanSideACaptures(uint8_t ply, uint64_t& captures) {
    return ScanCaptures<SideA>(ply, captures);
}
int ScanSideBCaptures(uint8_t ply, uint64_t& captures) {
    return ScanCaptures<SideB>(ply, captures);
}

uint8_t OrderSideAMoveList(uint8_t ply, int last) {
    return Order<SideA>::Full(ply, last, nullptr);
}
uint8_t OrderSideBMoveList(uint8_t ply, int last) {
    return Order<SideB>::Full(ply, last, nullptr);
}

uint8_t GenerateSideAMoves(uint8_t ply, uint8_t square) {
    uint64_t captures;
    int count = Scan<SideA>(ply, captures);
    if (count == 0) return NoMoves;
    if (square != 0) return OrderSideACaptureList(ply, square, count - 1, &captures);
    return Order<SideA>::Full(ply, count - 1, &captures);
}

uint8_t GenerateSideBMoves(uint8_t ply, uint8_t square) {
    uint64_t captures;
    int count = Scan<SideB>(ply, captures);
    if (count == 0) return NoMoves;
    if (square != 0) return OrderSideBCaptureList(ply, square, count - 1, &captures);
    return Order<SideB>::Full(ply, count - 1, &captures);
}
