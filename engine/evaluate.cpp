#include "engine/evaluate.h"

#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#if defined(__SSSE3__)
#include <tmmintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/board.h"
#include "engine/builds.h"
#include "engine/evaluate_board.h"
#include "engine/evaluate_pawns.h"
#include "engine/evaluate_values.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

// The returned value: 0 is kept for draws, so a total of 0 becomes -1.
int16_t FinalValue(int32_t material, int32_t positional, int32_t factor) {
    const int32_t total = material + positional * factor;
    return total == 0 ? int16_t(-1) : int16_t(total);
}

int16_t FinalValue(const EvalScan& e) {
    return FinalValue(e.Material, e.Positional, e.Factor);
}

// Squares passed along a ray, plus 2 when the ray ends on an enemy piece. The squares passed are
// counted step by step (the walks are short: cheaper than dividing the distance walked).
template <bool SideB, int Step> inline int Walk(const uint8_t* b, int square) {
    const uint8_t* t = b + square + Step;
    int passed = 0;
    while (*t == EmptySquare) {
        t += Step;
        ++passed;
    }
    return passed + 2 * (SideB ? PT.IsSideAPiece[*t] : PT.IsSideBPiece[*t]);
}

// The neighbours are read at fixed offsets from a pointer to the square (no index arithmetic
// for each one).
inline int DiagonalNeighbours(const uint8_t* b, int square) {
    const uint8_t* p = b + square;
    return PT.IsOccupied[p[9]] + PT.IsOccupied[p[11]] + PT.IsOccupied[p[-9]] + PT.IsOccupied[p[-11]];
}

#ifndef NDEBUG
int32_t SumMaterialOfSquares(int32_t& occupied) {
    int32_t material = 0;
    occupied = 0;
    for (int r = 0; r < 8; ++r) {
        const uint8_t* row = G.SearchBoard + MailboxOf(r, 0);
        for (int f = 0; f < 8; ++f) {
            material += PT.PieceValue[row[f]];
            occupied += PT.IsOccupied[row[f]];
        }
    }
    return material;
}

bool SameMaterial(int32_t material, int32_t occupied) {
    int32_t squares;
    return SumMaterialOfSquares(squares) == material && squares == occupied;
}
#endif

// Sum of PieceValue over the playing squares; counts the occupied ones. From EB (brought up to
// date first), which gives the same sums as the squares one by one (SumMaterialOfSquares).
int32_t SumMaterial(int32_t& occupied) {
    assert(EvalBoardMatches());
    occupied = 64 - EB.Count[EmptySquare]; // the playing squares hold the empty square or a piece
    const int32_t material = SumOverSquares(PT.PieceValue);
    assert(SameMaterial(material, occupied));
    return material;
}

// Terms 1..4 of one rook on `file`, for its own side.
constexpr int RookFileTerms(int file, int enemyKingFile, int ownPawns, int enemyPawns, bool ownPawnsAdvanced,
                            int hasQueen) {
    const bool nearKing = file - enemyKingFile <= 1 && enemyKingFile - file <= 1;
    int v = 0;
    if (nearKing) v += 1;
    if (enemyPawns == 0) v += 1;
    if (ownPawns == 0) {
        v += 3;
        if (nearKing) v += 2 * hasQueen + 1;
    } else if (ownPawnsAdvanced) {
        v += 1;
    }
    return v;
}

// Term 5: two rooks of a side on one row.
constexpr int RookPairPenalty(int first, int second) {
    if (RowOf(first) != RowOf(second)) return 0;
    const int f1 = FileOf(first), f2 = FileOf(second);
    int v = 0;
    if ((f1 <= 3 && f2 <= 3) || (f1 >= 4 && f2 >= 4)) v += 1;
    if ((f1 - f2 == 1 || f2 - f1 == 1) && f1 + f2 != 7) v += 1; // adjacent, but not the two centre files
    return v;
}

// Cost of a piece standing in front of a pawn on its home square.
constexpr int BlockedPawnCost(int file, bool knight) {
    if (file == 3 || file == 4) return 11;
    if (file == 0 || file == 7) return 2;
    return knight ? 0 : 1;
}

// The same by table, [knight][file] (no branches on the file).
struct BlockedPawnTable {
    int8_t Of[2][8];
};
constexpr BlockedPawnTable MakeBlockedPawnCosts() {
    BlockedPawnTable t{};
    for (int k = 0; k < 2; ++k)
        for (int f = 0; f < 8; ++f) t.Of[k][f] = int8_t(BlockedPawnCost(f, k == 1));
    return t;
}
constexpr BlockedPawnTable BlockedPawnCosts = MakeBlockedPawnCosts();

} // namespace

namespace {

// One side's pawns by file, rows rising, as the scan lists them, for the pawns of `Pawns`.
struct PawnFiles {
    uint64_t Pawns;
    uint8_t Count[8];
    uint8_t Rows[8][8];
};

PawnFiles ListedPawnsA{0, {}, {}}, ListedPawnsB{0, {}, {}}; // no pawns listed yet

// Only the files whose pawns changed are listed again (a move changes one or two).
void CopyPawnFiles(uint64_t pawns, PawnFiles& listed, uint8_t (&count)[8], uint8_t (&rows)[8][8]) {
    if (listed.Pawns != pawns) {
        uint64_t changed = listed.Pawns ^ pawns;
        changed |= changed >> 32;
        changed |= changed >> 16;
        changed |= changed >> 8;
        listed.Pawns = pawns;
        for (uint32_t files = uint32_t(changed & 0xFF); files; files &= files - 1) {
            const int f = std::countr_zero(files);
            int n = 0;
            for (uint64_t m = pawns & (FirstFileMask << f); m; m &= m - 1)
                listed.Rows[f][n++] = uint8_t(std::countr_zero(m) >> 3);
            listed.Count[f] = uint8_t(n);
        }
    }
    std::memcpy(count, listed.Count, sizeof count);
    std::memcpy(rows, listed.Rows, sizeof rows);
}

// Mailbox square of the last square of a word (the one the scan meets last) by the count of
// its leading zeros: 64 for an empty word, whose square is the king's MailboxOf(0, 0) or the
// queen's 0.
struct LastSquareTable {
    uint8_t King[65], Queen[65];
};
constexpr LastSquareTable MakeLastSquares() {
    LastSquareTable t{};
    for (int z = 0; z < 64; ++z) t.King[z] = t.Queen[z] = uint8_t(MailboxOfSquare(63 - z));
    t.King[64] = uint8_t(MailboxOf(0, 0));
    t.Queen[64] = 0;
    return t;
}
constexpr LastSquareTable LastSquares = MakeLastSquares();

// The points of one side's pieces (knight to queen, codes first .. first + 3) from the counts.
inline int32_t PointsOfCounts(const int32_t* n, const int16_t* points, int first) {
    int32_t sum = 0; // in a local: the counts could alias e's fields, which would store every step
    for (int c = first; c < first + 4; ++c) sum += n[c] * points[c];
    return sum;
}
// Both at once: with SSE2 the eight counts (at most 64 each) packed to 16 bits and multiplied with
// the points in one step.
inline void SumPoints(const int32_t* n, int32_t& pointsA, int32_t& pointsB) {
#if defined(__SSE2__)
    const __m128i counts = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(n + KnightA)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(n + KnightB)));
    const __m128i points =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(PT.PiecePointsA + KnightA)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(PT.PiecePointsB + KnightB)));
    __m128i sums = _mm_madd_epi16(counts, points);
    sums = _mm_add_epi32(sums, _mm_srli_epi64(sums, 32));
    pointsA = _mm_cvtsi128_si32(sums);
    pointsB = _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    assert(pointsA == PointsOfCounts(n, PT.PiecePointsA, KnightA) &&
           pointsB == PointsOfCounts(n, PT.PiecePointsB, KnightB));
#else
    pointsA = PointsOfCounts(n, PT.PiecePointsA, KnightA);
    pointsB = PointsOfCounts(n, PT.PiecePointsB, KnightB);
#endif
}

#ifndef NDEBUG
// The scan square by square, which ScanSearchBoard must equal.
void ScanEverySquare(EvalScan& e) {
    e.Positional = 0;
    e.PointsA = e.PointsB = e.CountA = e.CountB = 0;
    for (int f = 0; f < 8; ++f) e.PawnCountA[f] = e.PawnCountB[f] = 0;
    e.PawnCheckSum = e.PawnIndexSum = 0;
    e.PawnScore = 0;
    e.KnightCountA = e.KnightCountB = e.BishopCountA = e.BishopCountB = e.RookCountA = e.RookCountB = 0;
    e.QueenA = e.QueenB = 0;
    e.HasQueenA = e.HasQueenB = 0;
    // A missing king (never evaluated by the search) still reads a playing square.
    e.KingA = e.KingB = MailboxOf(0, 0);
    e.Mobility = 0;
    e.Noise = 0;

    const uint8_t* b = G.SearchBoard;
    for (int r = 0; r < 8; ++r) {
        // Only the row's squares that are not empty, in file order.
        uint64_t occupied = NonEmptyBytes(b + MailboxOf(r, 0));
        while (occupied) {
            const int f = std::countr_zero(occupied) >> 3;
            occupied &= occupied - 1;
            const int sq = MailboxOf(r, f);
            const int s = 8 * r + f;
            const uint8_t c = b[sq];
            switch (c) {
            case PawnA:
                ++e.CountA;
                e.PawnRowsA[f][e.PawnCountA[f]++] = uint8_t(r);
                e.PawnCheckSum += PT.SquareCheckKey[s];
                e.PawnIndexSum += PT.SquareIndexKey[s];
                e.Mobility += (b[sq + 10] == EmptySquare) +
                              2 * (PT.IsSideBPiece[b[sq + 9]] + PT.IsSideBPiece[b[sq + 11]]);
                e.Noise += G.NoiseTable[s];
                break;
            case KnightA:
                e.PointsA += PT.PiecePointsA[c];
                ++e.CountA;
                e.Positional += PT.KnightSquareTable[s];
                e.KnightsA[e.KnightCountA++] = uint8_t(sq);
                e.Noise += G.NoiseTable[s];
                break;
            case BishopA:
                e.PointsA += PT.PiecePointsA[c];
                ++e.CountA;
                e.Positional += PT.BishopSquareTable[s] - DiagonalNeighbours(b, sq);
                e.BishopsA[e.BishopCountA++] = uint8_t(sq);
                if (e.BishopCountA == 2) e.Positional += EvalValues.BishopPair;
                e.Noise += G.NoiseTable[s];
                break;
            case RookA:
                e.PointsA += PT.PiecePointsA[c];
                ++e.CountA;
                e.Positional += PT.RookSquareTable[s];
                e.RooksA[e.RookCountA++] = uint8_t(sq);
                e.Noise += G.NoiseTable[s];
                break;
            case QueenA:
                e.PointsA += PT.PiecePointsA[c];
                ++e.CountA;
                e.QueenA = uint8_t(sq);
                e.HasQueenA = 1;
                e.Noise += G.NoiseTable[s];
                break;
            case KingA:
                e.KingA = uint8_t(sq);
                e.Noise += G.NoiseTable[s];
                break;
            case PawnB:
                ++e.CountB;
                e.PawnRowsB[f][e.PawnCountB[f]++] = uint8_t(r);
                e.PawnCheckSum += 5 * PT.SquareCheckKey[s];
                e.PawnIndexSum += 5 * PT.SquareIndexKey[s];
                e.Mobility -= (b[sq - 10] == EmptySquare) +
                              2 * (PT.IsSideAPiece[b[sq - 9]] + PT.IsSideAPiece[b[sq - 11]]);
                e.Noise -= G.NoiseTable[s];
                break;
            case KnightB:
                e.PointsB += PT.PiecePointsB[c];
                ++e.CountB;
                e.Positional -= PT.KnightSquareTable[63 - s];
                e.KnightsB[e.KnightCountB++] = uint8_t(sq);
                e.Noise -= G.NoiseTable[s];
                break;
            case BishopB:
                e.PointsB += PT.PiecePointsB[c];
                ++e.CountB;
                e.Positional -= PT.BishopSquareTable[63 - s] - DiagonalNeighbours(b, sq);
                e.BishopsB[e.BishopCountB++] = uint8_t(sq);
                if (e.BishopCountB == 2) e.Positional -= EvalValues.BishopPair;
                e.Noise -= G.NoiseTable[s];
                break;
            case RookB:
                e.PointsB += PT.PiecePointsB[c];
                ++e.CountB;
                e.Positional -= PT.RookSquareTable[63 - s];
                e.RooksB[e.RookCountB++] = uint8_t(sq);
                e.Noise -= G.NoiseTable[s];
                break;
            case QueenB:
                e.PointsB += PT.PiecePointsB[c];
                ++e.CountB;
                e.QueenB = uint8_t(sq);
                e.HasQueenB = 1;
                e.Noise -= G.NoiseTable[s];
                break;
            case KingB:
                e.KingB = uint8_t(sq);
                e.Noise -= G.NoiseTable[s];
                break;
            default: break;
            }
        }
    }
}

bool SameList(const uint8_t* x, const uint8_t* y, int n) {
    for (int i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

// The fields of ScanLaterFields.
bool SameLaterFields(const EvalScan& a, const EvalScan& b) {
    if (a.CountA != b.CountA || a.CountB != b.CountB || a.QueenA != b.QueenA || a.QueenB != b.QueenB ||
        a.HasQueenA != b.HasQueenA || a.HasQueenB != b.HasQueenB)
        return false;
    for (int f = 0; f < 8; ++f) {
        if (a.PawnCountA[f] != b.PawnCountA[f] || a.PawnCountB[f] != b.PawnCountB[f]) return false;
        if (!SameList(a.PawnRowsA[f], b.PawnRowsA[f], a.PawnCountA[f])) return false;
        if (!SameList(a.PawnRowsB[f], b.PawnRowsB[f], a.PawnCountB[f])) return false;
    }
    return true;
}

// All but the fields of ScanLaterFields and the pawn mobility (ScanPawnMobility).
bool SameScan(const EvalScan& a, const EvalScan& b, bool lists) {
    return a.Positional == b.Positional && a.PointsA == b.PointsA && a.PointsB == b.PointsB &&
           a.PawnCheckSum == b.PawnCheckSum && a.PawnIndexSum == b.PawnIndexSum &&
           a.PawnScore == b.PawnScore && a.KnightCountA == b.KnightCountA &&
           a.KnightCountB == b.KnightCountB && a.BishopCountA == b.BishopCountA &&
           a.BishopCountB == b.BishopCountB && a.RookCountA == b.RookCountA && a.RookCountB == b.RookCountB &&
           (!lists ||
            (SameList(a.KnightsA, b.KnightsA, a.KnightCountA) &&
             SameList(a.KnightsB, b.KnightsB, a.KnightCountB) && SameList(a.RooksA, b.RooksA, a.RookCountA) &&
             SameList(a.RooksB, b.RooksB, a.RookCountB) && SameList(a.BishopsA, b.BishopsA, a.BishopCountA) &&
             SameList(a.BishopsB, b.BishopsB, a.BishopCountB))) &&
           a.KingA == b.KingA && a.KingB == b.KingB && (Cfg.VaryMoves != 1 || a.Noise == b.Noise);
}
#endif

} // namespace

namespace {

#ifndef NDEBUG
constexpr bool ListsChecked = true; // the debug checks walk the knights and rooks from the lists
#else
constexpr bool ListsChecked = false;
#endif

// The diagonal neighbours of each square on the board (those of DiagonalNeighbours) as a word.
struct NeighbourTable {
    uint64_t Of[64];
};
constexpr NeighbourTable MakeDiagonalNeighbours() {
    NeighbourTable t{};
    for (int s = 0; s < 64; ++s)
        for (int q = 0; q < 64; ++q) {
            const int dr = (q >> 3) - (s >> 3), df = (q & 7) - (s & 7);
            if ((dr == 1 || dr == -1) && (df == 1 || df == -1)) t.Of[s] |= uint64_t(1) << q;
        }
    return t;
}
constexpr NeighbourTable DiagonalNeighbourSquares = MakeDiagonalNeighbours();

// The mailbox squares of a word in rising order (the scan's order).
inline void ListSquares(uint64_t m, uint8_t* list) {
    for (int k = 0; m; m &= m - 1) list[k++] = uint8_t(MailboxOfSquare(std::countr_zero(m)));
}

// The bishop lists, which the release steps of EvaluatePosition read only for the endgame
// corrections (so it lists them only then).
void ScanBishopLists(EvalScan& e) {
    ListSquares(EB.Pieces[BishopA], e.BishopsA);
    ListSquares(EB.Pieces[BishopB], e.BishopsB);
}

// Step 4: the pieces by code, from the words of EB in rising square order, which is the order of
// the scan over the 64 squares (ScanEverySquare) that it replaces.
// The knight and rook lists are read only by the earlier builds (through ScanSearchBoard) and the
// debug checks, the bishop lists by them and the endgame corrections, so EvaluatePosition's release
// scan leaves them out (the counts are always set).
void ScanEvalBoard(EvalScan& e, bool lists) {
    const uint64_t* P = EB.Pieces;
    const int32_t* n = EB.Count;

    int32_t pointsA, pointsB;
    SumPoints(n, pointsA, pointsB);
    e.PointsA = pointsA;
    e.PointsB = pointsB;

    // The keys of the pawn-structure cache, which EB keeps (the pawn lists: ScanLaterFields).
    e.PawnCheckSum = EB.PawnCheckSum;
    e.PawnIndexSum = EB.PawnIndexSum;
    e.PawnScore = 0;

    // Knights, bishops and rooks: their lists and tables (side B's read at 63 - square, which is
    // the square with all its bits flipped). The bishops' occupied diagonal neighbours from the word
    // of the squares not empty: the playing squares hold the empty square or a piece, the border
    // squares the border code, which is not occupied.
    int32_t positional = 0;
    const uint64_t occupied = ~P[EmptySquare];
    for (uint64_t m = P[KnightA]; m; m &= m - 1) positional += PT.KnightSquareTable[std::countr_zero(m)];
    for (uint64_t m = P[KnightB]; m; m &= m - 1) positional -= PT.KnightSquareTable[std::countr_zero(m) ^ 63];
    for (uint64_t m = P[BishopA]; m; m &= m - 1) {
        const int s = std::countr_zero(m);
        positional += PT.BishopSquareTable[s] - CountSquares(occupied & DiagonalNeighbourSquares.Of[s]);
    }
    for (uint64_t m = P[BishopB]; m; m &= m - 1) {
        const int s = std::countr_zero(m);
        positional -= PT.BishopSquareTable[s ^ 63] - CountSquares(occupied & DiagonalNeighbourSquares.Of[s]);
    }
    if (n[BishopA] >= 2) positional += EvalValues.BishopPair; // when the second one is met
    if (n[BishopB] >= 2) positional -= EvalValues.BishopPair;
    for (uint64_t m = P[RookA]; m; m &= m - 1) positional += PT.RookSquareTable[std::countr_zero(m)];
    for (uint64_t m = P[RookB]; m; m &= m - 1) positional -= PT.RookSquareTable[std::countr_zero(m) ^ 63];
    e.KnightCountA = uint8_t(n[KnightA]);
    e.KnightCountB = uint8_t(n[KnightB]);
    e.BishopCountA = uint8_t(n[BishopA]);
    e.BishopCountB = uint8_t(n[BishopB]);
    e.RookCountA = uint8_t(n[RookA]);
    e.RookCountB = uint8_t(n[RookB]);
    if (lists) {
        ListSquares(P[KnightA], e.KnightsA);
        ListSquares(P[KnightB], e.KnightsB);
        ScanBishopLists(e);
        ListSquares(P[RookA], e.RooksA);
        ListSquares(P[RookB], e.RooksB);
    }
    e.Positional = positional;

    // The last king met; a missing king still reads a playing square.
    e.KingA = LastSquares.King[std::countl_zero(P[KingA])];
    e.KingB = LastSquares.King[std::countl_zero(P[KingB])];

    // The noise is read only while moves are varied; the pawn mobility only by the mobility step
    // (ScanPawnMobility).
    e.Noise = 0;
    if (Cfg.VaryMoves == 1) {
        // The sum over the pieces' squares by counts of the +1 and -1 squares.
        const uint64_t a = SideAPieces(), b = SideBPieces();
        e.Noise = CountManySquares(a & G.NoisePlus) - CountManySquares(a & G.NoiseMinus) -
                  CountManySquares(b & G.NoisePlus) + CountManySquares(b & G.NoiseMinus);
#ifndef NDEBUG
        int noise = 0;
        for (uint64_t m = a; m; m &= m - 1) noise += G.NoiseTable[std::countr_zero(m)];
        for (uint64_t m = b; m; m &= m - 1) noise -= G.NoiseTable[std::countr_zero(m)];
        assert(noise == e.Noise);
#endif
    }
    e.Mobility = 0;

#ifndef NDEBUG
    EvalScan full = e;
    ScanEverySquare(full);
    assert(SameScan(e, full, lists));
#endif
}

// The scan's pawn lists, each file's rows rising (kept from the last scan while the pawns stand
// still).
void ScanPawnLists(EvalScan& e) {
    const uint64_t* P = EB.Pieces;
    CopyPawnFiles(P[PawnA], ListedPawnsA, e.PawnCountA, e.PawnRowsA);
    CopyPawnFiles(P[PawnB], ListedPawnsB, e.PawnCountB, e.PawnRowsB);
}

// The queens, the unit counts and (with `pawnLists`) the pawn lists. Only the steps after the
// second lazy exit read them, so they are taken after it. Of the lists, EvaluatePosition's release
// steps read only the endgame's (king safety reads EB's pawn words), so it lists them only then.
void ScanLaterFields(EvalScan& e, bool pawnLists) {
    const uint64_t* P = EB.Pieces;
    const int32_t* n = EB.Count;
    // The side's squares less its kings (the words of a side are the mobility step's too).
    e.CountA = CountManySquares(SideAPieces()) - n[KingA];
    e.CountB = CountManySquares(SideBPieces()) - n[KingB];
    assert(e.CountA == n[PawnA] + n[KnightA] + n[BishopA] + n[RookA] + n[QueenA] &&
           e.CountB == n[PawnB] + n[KnightB] + n[BishopB] + n[RookB] + n[QueenB]);
    // The last queen met.
    e.QueenA = LastSquares.Queen[std::countl_zero(P[QueenA])];
    e.QueenB = LastSquares.Queen[std::countl_zero(P[QueenB])];
    e.HasQueenA = P[QueenA] != 0;
    e.HasQueenB = P[QueenB] != 0;
    if (pawnLists) ScanPawnLists(e);

#ifndef NDEBUG
    EvalScan full = e;
    ScanEverySquare(full);
    assert(!pawnLists || SameLaterFields(e, full));
#endif
}

// The scan's pawn mobility, which only the mobility step reads.
void ScanPawnMobility(EvalScan& e) {
    const uint64_t* P = EB.Pieces;
    // Pawn mobility: the square ahead empty (+8 for side A), and 2 for each enemy piece on a capture
    // square (+7 from files 1..7, +9 from files 0..6); off the board counts nothing, as the border.
    const uint64_t empty = P[EmptySquare], sideA = SideAPieces(), sideB = SideBPieces();
    const uint64_t pawnsA = P[PawnA], pawnsB = P[PawnB];
    e.Mobility = CountManySquares(pawnsA << 8 & empty) +
                 2 * (CountSquares((pawnsA & ~FirstFileMask) << 7 & sideB) +
                      CountSquares((pawnsA & ~LastFileMask) << 9 & sideB)) -
                 CountManySquares(pawnsB >> 8 & empty) -
                 2 * (CountSquares((pawnsB & ~LastFileMask) >> 7 & sideA) +
                      CountSquares((pawnsB & ~FirstFileMask) >> 9 & sideA));

#ifndef NDEBUG
    EvalScan full = e;
    ScanEverySquare(full);
    assert(e.Mobility == full.Mobility);
#endif
}

} // namespace

void ScanSearchBoard(EvalScan& e) {
    UpdateEvalBoard();
    ScanEvalBoard(e, true);
    ScanLaterFields(e, true);
    ScanPawnMobility(e);
}

namespace {

// The walks of the mobility step: mobility of bishops and rook files, and the cross sum of the
// knight targets and rook rows (halved at the end).
struct MobilitySums {
    int32_t Mobility, Cross;
};

#ifndef NDEBUG
// The walks square by square from the lists, which MobilityOfWords must equal.
MobilitySums MobilityOfWalks(const EvalScan& e) {
    static constexpr int KnightSteps[8] = {-21, -19, -12, -8, 8, 12, 19, 21};
    const uint8_t* b = G.SearchBoard;
    int32_t mobility = 0, cross = 0;
    for (int i = 0; i < e.KnightCountA; ++i)
        for (int step : KnightSteps) cross += PT.MoveKindA[b[e.KnightsA[i] + step]];
    for (int i = 0; i < e.KnightCountB; ++i)
        for (int step : KnightSteps) cross -= PT.MoveKindB[b[e.KnightsB[i] + step]];
    for (int i = 0; i < e.BishopCountA; ++i) {
        const int sq = e.BishopsA[i];
        mobility +=
            Walk<false, 11>(b, sq) + Walk<false, 9>(b, sq) + Walk<false, -11>(b, sq) + Walk<false, -9>(b, sq);
    }
    for (int i = 0; i < e.BishopCountB; ++i) {
        const int sq = e.BishopsB[i];
        mobility -=
            Walk<true, 11>(b, sq) + Walk<true, 9>(b, sq) + Walk<true, -11>(b, sq) + Walk<true, -9>(b, sq);
    }
    for (int i = 0; i < e.RookCountA; ++i) {
        const int sq = e.RooksA[i];
        mobility += Walk<false, 10>(b, sq) + Walk<false, -10>(b, sq);
        cross += Walk<false, 1>(b, sq) + Walk<false, -1>(b, sq);
    }
    for (int i = 0; i < e.RookCountB; ++i) {
        const int sq = e.RooksB[i];
        mobility -= Walk<true, 10>(b, sq) + Walk<true, -10>(b, sq);
        cross -= Walk<true, 1>(b, sq) + Walk<true, -1>(b, sq);
    }
    return {mobility, cross};
}
#endif

// A line of eight squares (a row, a file or a diagonal) as a byte, bit i for its square i. For a
// piece on square p of the line and the occupied squares of the line: the empty squares passed
// both ways to the first occupied square or the end, and the bits of those first occupied squares.
struct LineRay {
    uint8_t Passed, Stoppers;
};
struct LineRayTable {
    LineRay Of[8][256];
};
constexpr LineRayTable MakeLineRays() {
    LineRayTable t{};
    for (int p = 0; p < 8; ++p) {
        for (int o = 0; o < 256; ++o) {
            int passed = 0, stoppers = 0;
            int q = p + 1;
            for (; q < 8 && !(o >> q & 1); ++q) ++passed;
            if (q < 8) stoppers |= 1 << q;
            q = p - 1;
            for (; q >= 0 && !(o >> q & 1); --q) ++passed;
            if (q >= 0) stoppers |= 1 << q;
            t.Of[p][o] = {uint8_t(passed), uint8_t(stoppers)};
        }
    }
    return t;
}
constexpr LineRayTable LineRays = MakeLineRays();

// Twice the squares of a byte that holds at most two (the stoppers of a line).
struct StopperValueTable {
    uint8_t Of[256];
};
constexpr StopperValueTable MakeStopperValues() {
    StopperValueTable t{};
    for (int m = 0; m < 256; ++m)
        t.Of[m] = uint8_t(2 * ((m & 1) + (m >> 1 & 1) + (m >> 2 & 1) + (m >> 3 & 1) + (m >> 4 & 1) +
                               (m >> 5 & 1) + (m >> 6 & 1) + (m >> 7 & 1)));
    return t;
}
constexpr StopperValueTable StopperValue = MakeStopperValues();

// The two diagonals through each square (row and file rising together; row rising, file falling),
// side by side, and its file, each without the square itself, and the knight targets, as words;
// the square's bit and its byte-swapped bit, twice each for the pairs of diagonals.
struct SquareLineTable {
    alignas(16) uint64_t Diagonals[64][2];
    alignas(16) uint64_t Bits[64][2];
    alignas(16) uint64_t TurnedBits[64][2];
    uint64_t File[64], KnightTargets[64];
};
constexpr SquareLineTable MakeSquareLines() {
    SquareLineTable t{};
    constexpr int jumps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    for (int s = 0; s < 64; ++s) {
        const int r = s >> 3, f = s & 7;
        for (int q = 0; q < 64; ++q) {
            const int qr = q >> 3, qf = q & 7;
            if (q == s) continue;
            if (qr - r == qf - f) t.Diagonals[s][0] |= uint64_t(1) << q;
            if (qr - r == f - qf) t.Diagonals[s][1] |= uint64_t(1) << q;
            if (qf == f) t.File[s] |= uint64_t(1) << q;
        }
        for (const auto& j : jumps) {
            const int qr = r + j[0], qf = f + j[1];
            if (qr >= 0 && qr < 8 && qf >= 0 && qf < 8) t.KnightTargets[s] |= uint64_t(1) << (8 * qr + qf);
        }
        t.Bits[s][0] = t.Bits[s][1] = uint64_t(1) << s;
        t.TurnedBits[s][0] = t.TurnedBits[s][1] = uint64_t(1) << (s ^ 56); // the rows turned
    }
    return t;
}
constexpr SquareLineTable SquareLines = MakeSquareLines();

// The squares that a piece on `bit` reaches along `line` (a diagonal or a file without the piece's
// square, so one square a row) both ways, up to and including the first occupied one: upward by
// the borrow of a subtraction, downward the same on the rows turned upside down (a byte swap).
inline uint64_t LineReach(uint64_t occupied, uint64_t line, uint64_t bit, uint64_t turnedBit) {
    const uint64_t up = occupied & line;
    const uint64_t down = __builtin_bswap64(__builtin_bswap64(up) - turnedBit);
    return ((up - bit) ^ down) & line;
}
// The squares that a bishop on s reaches along both diagonals.
inline uint64_t BishopReachOfLines(uint64_t occupied, int s) {
    const uint64_t bit = SquareLines.Bits[s][0], turned = SquareLines.TurnedBits[s][0];
    return LineReach(occupied, SquareLines.Diagonals[s][0], bit, turned) |
           LineReach(occupied, SquareLines.Diagonals[s][1], bit, turned);
}
// The same with SSSE3 for both diagonals at once, one in each half of a register (each half's
// bytes swapped by a shuffle).
inline uint64_t BishopReach(uint64_t occupied, int s) {
#if defined(__SSSE3__)
    auto pair = [](const uint64_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i turn = _mm_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i lines = pair(SquareLines.Diagonals[s]);
    const __m128i up = _mm_and_si128(_mm_set1_epi64x(int64_t(occupied)), lines);
    const __m128i down =
        _mm_shuffle_epi8(_mm_sub_epi64(_mm_shuffle_epi8(up, turn), pair(SquareLines.TurnedBits[s])), turn);
    const __m128i reach =
        _mm_and_si128(_mm_xor_si128(_mm_sub_epi64(up, pair(SquareLines.Bits[s])), down), lines);
    const uint64_t joined =
        uint64_t(_mm_cvtsi128_si64(_mm_or_si128(reach, _mm_unpackhi_epi64(reach, reach))));
    assert(joined == BishopReachOfLines(occupied, s));
    return joined;
#else
    return BishopReachOfLines(occupied, s);
#endif
}
inline uint32_t RowByte(uint64_t m, int r) {
    return uint32_t(m >> (8 * r)) & 0xFF;
}
// Squares passed along the line both ways, plus 2 for each way that ends on an enemy piece.
inline int LineValue(int p, uint32_t occupied, uint32_t enemies) {
    const LineRay ray = LineRays.Of[p][occupied];
    return ray.Passed + StopperValue.Of[ray.Stoppers & enemies];
}
// The same for the squares reached along lines: the empty ones are those passed, the enemy pieces
// among them end a way.
inline int ReachValue(uint64_t reach, uint64_t occupied, uint64_t enemies) {
    return CountManySquares(reach & ~occupied) + 2 * CountSquares(reach & enemies);
}

// The walks' sums of one side from the words: the occupied squares are those not empty, which
// stop a walk as the border does; the enemy pieces add 2 where a walk ends on one. A knight's
// targets count 1 each when empty, 2 when they hold an enemy piece.
template <bool SideB> MobilitySums MobilityOfSide(uint64_t occupied, uint64_t enemies) {
    const uint64_t* P = EB.Pieces;
    int32_t mobility = 0, cross = 0;
    for (uint64_t m = P[SideB ? KnightB : KnightA]; m; m &= m - 1)
        cross += ReachValue(SquareLines.KnightTargets[std::countr_zero(m)], occupied, enemies);
    for (uint64_t m = P[SideB ? BishopB : BishopA]; m; m &= m - 1)
        mobility += ReachValue(BishopReach(occupied, std::countr_zero(m)), occupied, enemies);
    for (uint64_t m = P[SideB ? RookB : RookA]; m; m &= m - 1) {
        const int s = std::countr_zero(m), r = s >> 3, f = s & 7;
        const uint64_t reach =
            LineReach(occupied, SquareLines.File[s], SquareLines.Bits[s][0], SquareLines.TurnedBits[s][0]);
        mobility += ReachValue(reach, occupied, enemies);
        cross += LineValue(f, RowByte(occupied, r), RowByte(enemies, r));
    }
    return {mobility, cross};
}

} // namespace

// Step 9. From EB's words (the scan has run on this board) by line tables, the same sums as the
// walks over the lists (MobilityOfWalks).
void EvaluateMobility(EvalScan& e) {
    assert(EvalBoardMatches());
    const uint64_t occupied = ~EB.Pieces[EmptySquare], sideA = SideAPieces(), sideB = SideBPieces();
    const MobilitySums a = MobilityOfSide<false>(occupied, sideB);
    const MobilitySums b = MobilityOfSide<true>(occupied, sideA);
    const int32_t mobility = a.Mobility - b.Mobility, cross = a.Cross - b.Cross;
#ifndef NDEBUG
    const MobilitySums walks = MobilityOfWalks(e);
    assert(mobility == walks.Mobility && cross == walks.Cross);
#endif
    e.Material += ((e.Mobility + mobility + cross / 2) * e.Factor) / 2;
}

namespace {

#ifndef NDEBUG
// The rook terms over the lists, which RookTermsOfWords must equal.
int32_t RookTermsOfLists(const EvalScan& e) {
    int32_t v = 0;
    const int kingFileA = FileOf(e.KingA), kingFileB = FileOf(e.KingB);
    const int rooksA = e.RookCountA < 2 ? e.RookCountA : 2;
    for (int i = 0; i < rooksA; ++i) {
        const int f = FileOf(e.RooksA[i]);
        const int own = e.PawnCountA[f];
        const bool advanced = own > 0 && e.PawnRowsA[f][0] > 2;
        v += RookFileTerms(f, kingFileB, own, e.PawnCountB[f], advanced, e.HasQueenA);
    }
    if (rooksA == 2) v -= RookPairPenalty(e.RooksA[0], e.RooksA[1]);

    const int rooksB = e.RookCountB < 2 ? e.RookCountB : 2;
    for (int i = 0; i < rooksB; ++i) {
        const int f = FileOf(e.RooksB[i]);
        const int own = e.PawnCountB[f];
        const bool advanced = own > 0 && e.PawnRowsB[f][own - 1] < 5;
        v -= RookFileTerms(f, kingFileA, own, e.PawnCountA[f], advanced, e.HasQueenB);
    }
    if (rooksB == 2) v += RookPairPenalty(e.RooksB[0], e.RooksB[1]);
    return v;
}
#endif

// RookFileTerms by the conditions it reads: bit 0 the enemy king on the file or beside it, bit 1
// no enemy pawn on the file, bit 2 no own pawn, bit 3 the own pawns advanced, bit 4 a queen.
struct RookTermTable {
    int8_t Of[32];
    int8_t Pair[8][8];    // RookPairPenalty of two rooks on one row, by their files
    uint8_t NearFiles[8]; // the files beside the king's file and its own, by the king's file
};
constexpr RookTermTable MakeRookTerms() {
    RookTermTable t{};
    for (int i = 0; i < 32; ++i)
        t.Of[i] =
            int8_t(RookFileTerms(0, (i & 1) ? 0 : 5, (i & 4) ? 0 : 1, (i & 2) ? 0 : 1, (i & 8) != 0, i >> 4));
    for (int f1 = 0; f1 < 8; ++f1)
        for (int f2 = 0; f2 < 8; ++f2)
            t.Pair[f1][f2] = int8_t(RookPairPenalty(MailboxOf(0, f1), MailboxOf(0, f2)));
    for (int k = 0; k < 8; ++k) t.NearFiles[k] = uint8_t((0x7 << k) >> 1);
    return t;
}
constexpr RookTermTable RookTerms = MakeRookTerms();

// One side's terms for its first two rooks (the lowest squares, as the lists hold them) from the
// words; `behind` holds the rows where an own pawn is not advanced.
inline int RookTermsOfSide(uint64_t rooks, uint64_t ownPawns, uint64_t enemyPawns, uint64_t behind,
                           int enemyKingFile, int hasQueen) {
    int v = 0;
    const uint32_t near = RookTerms.NearFiles[enemyKingFile];
    int first = -1;
    for (int i = 0; i < 2 && rooks; ++i, rooks &= rooks - 1) {
        const int s = std::countr_zero(rooks), f = s & 7;
        const uint64_t own = ownPawns & (FirstFileMask << f);
        const int index = int(near >> f & 1) | int((enemyPawns & (FirstFileMask << f)) == 0) << 1 |
                          int(own == 0) << 2 | int(own != 0 && (own & behind) == 0) << 3 | hasQueen << 4;
        v += RookTerms.Of[index];
        if (i == 0)
            first = s;
        else if ((first ^ s) < 8)
            v -= RookTerms.Pair[first & 7][f];
    }
    return v;
}

// The same terms as RookTermsOfLists from EB's words (the scan has run on this board).
int32_t RookTermsOfWords(const EvalScan& e) {
    assert(EvalBoardMatches());
    const uint64_t* P = EB.Pieces;
    constexpr uint64_t lowRows = RowMask(0) | RowMask(1) | RowMask(2),
                       highRows = RowMask(5) | RowMask(6) | RowMask(7);
    return RookTermsOfSide(P[RookA], P[PawnA], P[PawnB], lowRows, FileOf(e.KingB), e.HasQueenA) -
           RookTermsOfSide(P[RookB], P[PawnB], P[PawnA], highRows, FileOf(e.KingA), e.HasQueenB);
}

} // namespace

// Step 10: the first two rooks of each side.
void EvaluateRooks(EvalScan& e) {
    const int32_t v = RookTermsOfWords(e);
    assert(v == RookTermsOfLists(e));
    e.Positional += v;
}

// Step 11.
void EvaluateDevelopment(EvalScan& e) {
    const uint8_t* b = G.SearchBoard;
    // A pawn on its home row with a piece of its own side, not a pawn, on the square before it:
    // the squares before the home pawns (rows 2 and 5) that hold such a piece. EB is up to date:
    // the scan has run on this board.
    assert(EvalBoardMatches());
    const uint64_t* P = EB.Pieces;
    const uint64_t blockersA = P[KnightA] | P[BishopA] | P[RookA] | P[QueenA] | P[KingA];
    const uint64_t blockersB = P[KnightB] | P[BishopB] | P[RookB] | P[QueenB] | P[KingB];
    for (uint64_t m = (P[PawnA] & RowMask(1)) << 8 & blockersA; m; m &= m - 1) {
        const int s = std::countr_zero(m);
        e.Positional -= BlockedPawnCosts.Of[P[KnightA] >> s & 1][s & 7];
    }
    for (uint64_t m = (P[PawnB] & RowMask(6)) >> 8 & blockersB; m; m &= m - 1) {
        const int s = std::countr_zero(m);
        e.Positional += BlockedPawnCosts.Of[P[KnightB] >> s & 1][s & 7];
    }

    // The real c- and e-files.
    const int c = G.BoardFlipped ? 5 : 2;
    const int ef = G.BoardFlipped ? 3 : 4;
    if (b[MailboxOf(1, c)] == PawnA && b[MailboxOf(2, c)] == KnightA) e.Positional -= 3;
    if (b[MailboxOf(6, c)] == PawnB && b[MailboxOf(5, c)] == KnightB) e.Positional += 3;
    if (e.HasQueenA && e.QueenA == MailboxOf(0, ef)) e.Positional -= 1;
    if (e.HasQueenB && e.QueenB == MailboxOf(7, ef)) e.Positional += 1;

    if (e.KingA == MailboxOf(0, 6) && b[MailboxOf(0, 7)] == RookA) e.Positional -= 7;
    if (e.KingA == MailboxOf(0, 1) && b[MailboxOf(0, 0)] == RookA) e.Positional -= 7;
    if (e.KingB == MailboxOf(7, 6) && b[MailboxOf(7, 7)] == RookB) e.Positional += 7;
    if (e.KingB == MailboxOf(7, 1) && b[MailboxOf(7, 0)] == RookB) e.Positional += 7;
}

// Step 13: the side ahead is glad to see the other side's pieces go.
void EvaluateTrade(EvalScan& e) {
    const int16_t s = int16_t(RunningScore(e));
    const int limit = EvalValues.TradeLimit;
    if (s < -limit) return;
    if (s <= -371)
        e.Positional -= 21 - (2 * e.PointsA) / 3;
    else if (s <= -251)
        e.Positional -= 15 - e.PointsA / 2;
    else if (s <= -62)
        e.Positional -= 10 - e.PointsA / 3;
    else if (s <= 61)
        return;
    else if (s <= 250)
        e.Positional += 10 - e.PointsB / 3;
    else if (s <= 370)
        e.Positional += 15 - e.PointsB / 2;
    else if (s <= limit)
        e.Positional += 21 - (2 * e.PointsB) / 3;
}

int16_t ComputeMaterialBalance() {
    UpdateEvalBoard();
    int32_t occupied;
    return int16_t(Cfg.Contempt + SumMaterial(occupied));
}

#ifndef NDEBUG
namespace {

int32_t ShortPathOfSquares() {
    const uint8_t* b = G.SearchBoard;
    int32_t positional = 0;
    int bishopsA = 0, bishopsB = 0;
    for (int r = 0; r < 8; ++r) {
        for (int f = 0; f < 8; ++f) {
            const int s = 8 * r + f;
            switch (b[MailboxOf(r, f)]) {
            case KnightA: positional += PT.KnightSquareTable[s]; break;
            case BishopA:
                positional += PT.BishopSquareTable[s];
                if (++bishopsA == 2) positional += EvalValues.BishopPair;
                break;
            case RookA: positional += PT.RookSquareTable[s]; break;
            case KnightB: positional -= PT.KnightSquareTable[63 - s]; break;
            case BishopB:
                positional -= PT.BishopSquareTable[63 - s];
                if (++bishopsB == 2) positional -= EvalValues.BishopPair;
                break;
            case RookB: positional -= PT.RookSquareTable[63 - s]; break;
            default: break;
            }
        }
    }
    return positional;
}

} // namespace
#endif

// The knight, bishop and rook tables by code (as the square-by-square pass ShortPathOfSquares).
int16_t EvalShortPath(int16_t evalMaterial) {
    UpdateEvalBoard();
    const uint64_t* P = EB.Pieces;
    int32_t positional = 0;
    for (uint64_t m = P[KnightA]; m; m &= m - 1) positional += PT.KnightSquareTable[std::countr_zero(m)];
    for (uint64_t m = P[BishopA]; m; m &= m - 1) positional += PT.BishopSquareTable[std::countr_zero(m)];
    if (EB.Count[BishopA] >= 2) positional += EvalValues.BishopPair;
    for (uint64_t m = P[RookA]; m; m &= m - 1) positional += PT.RookSquareTable[std::countr_zero(m)];
    for (uint64_t m = P[KnightB]; m; m &= m - 1) positional -= PT.KnightSquareTable[63 - std::countr_zero(m)];
    for (uint64_t m = P[BishopB]; m; m &= m - 1) positional -= PT.BishopSquareTable[63 - std::countr_zero(m)];
    if (EB.Count[BishopB] >= 2) positional -= EvalValues.BishopPair;
    for (uint64_t m = P[RookB]; m; m &= m - 1) positional -= PT.RookSquareTable[63 - std::countr_zero(m)];
    assert(positional == ShortPathOfSquares());
    return FinalValue(evalMaterial, positional, Cfg.SpeculativeFactor);
}

[[gnu::flatten]] int16_t EvaluatePosition() {
    if (Rules.Evaluate != nullptr) return Rules.Evaluate(); // an earlier build's own evaluation
    const int32_t factor = Cfg.SpeculativeFactor;
    const int32_t lower = Sr.EvalBoundLower, upper = Sr.EvalBoundUpper;

    // 1. Material.
    UpdateEvalBoard();
    int32_t occupied;
    const int32_t material = Cfg.Contempt + SumMaterial(occupied);

    // 2. First lazy exit on material alone.
    int32_t margin = EvalValues.LazyMarginFactor * factor;
    if (occupied < EvalValues.FewOccupied) margin += EvalValues.LazyMarginFewExtra;
    if (upper <= material - margin || lower >= material + margin) return FinalValue(material, 0, factor);

    // 3. The reduced evaluation of the weakest level.
    if (Cfg.StrengthLevel == 3) return EvalShortPath(int16_t(material));

    // 4. Board scan.
    EvalScan e;
    e.Material = material;
    e.Factor = factor;
    e.Occupied = occupied;
    ScanEvalBoard(e, ListsChecked);

    // 5..7. Pawn structure, pawn endings, trapped bishops.
    EvaluatePawnStructure(e);
    // Each adds nothing without its pieces: the pawn endings while both sides keep pieces, the
    // trapped bishops without bishops (the calls are left out then).
    if (e.PointsA == 0 || e.PointsB == 0) EvaluatePawnEndings(e);
    if (e.BishopCountA != 0 || e.BishopCountB != 0) EvaluateTrappedBishops(e);

    // 8. Second lazy exit.
    if (occupied >= EvalValues.FewOccupied) {
        const int32_t s = RunningScore(e);
        const int32_t margin2 = EvalValues.SecondLazyFactor * factor;
        if (upper <= s - margin2 || lower >= s + margin2) return FinalValue(e);
    }

    // 9..14.
    ScanLaterFields(e, ListsChecked);
    ScanPawnMobility(e);
    EvaluateMobility(e);
    EvaluateRooks(e);
    if (e.PointsA > 8 && e.PointsB > 8) EvaluateDevelopment(e);
    EvaluateKingSafety(e);
    EvaluateTrade(e);
    if (Cfg.VaryMoves == 1) e.Material += e.Noise;

    // 15..16.
    if (e.CountA + e.CountB >= EvalValues.EndgameUnits) return FinalValue(e);
    if (!ListsChecked) {
        ScanPawnLists(e);
        ScanBishopLists(e);
    }
    EvaluateEndgame(e);
    return FinalValue(e);
}
