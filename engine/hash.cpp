#include "engine/hash.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "engine/attacks.h"
#include "engine/scores.h"
#include "engine/search_rules.h"
#include "engine/search_state.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

inline int32_t PrimarySize() {
    return HT.HashEntryCount - HT.HashEntryCount / 4;
}
inline int32_t OverflowSpan() {
    return HT.HashEntryCount / 4;
}

// a / d by one multiply with the reciprocal m rounded up, exact for every 32-bit a.
inline uint32_t Quotient(uint32_t a, uint64_t m, uint32_t d) {
    const uint32_t q = d > 1 ? static_cast<uint32_t>((static_cast<unsigned __int128>(m) * a) >> 64) : a / d;
    assert(q == a / d);
    return q;
}
inline uint64_t Reciprocal(uint32_t d) {
    return d > 1 ? UINT64_MAX / d + 1 : 0;
}

// The primary area's size and the overflow span with their reciprocals, taken afresh when the
// table's size changes (one compare a use).
struct TableDivisors {
    int32_t Count = -1; // HT.HashEntryCount they were taken for
    uint32_t Primary = 1, Span = 0;
    uint64_t PrimaryM = 0, SpanM = 0;
};
TableDivisors Divisors;
// Out of line, so that the users need no saved registers for it.
[[gnu::noinline, gnu::cold]] void RetakeDivisors() {
    const uint32_t primary = static_cast<uint32_t>(std::max(PrimarySize(), 1));
    const uint32_t span = static_cast<uint32_t>(OverflowSpan());
    Divisors = {HT.HashEntryCount, primary, span, Reciprocal(primary), Reciprocal(span)};
}
inline const TableDivisors& CurrentDivisors() {
    if (Divisors.Count != HT.HashEntryCount) RetakeDivisors();
    return Divisors;
}

// The overflow slot of primary slot `index`.
inline int32_t OverflowSlot(int32_t index) {
    const TableDivisors& v = CurrentDivisors();
    const uint32_t i = static_cast<uint32_t>(index);
    return v.Count - static_cast<int32_t>(i - Quotient(i, v.SpanM, v.Span) * v.Span);
}

inline void WriteEntry(int32_t slot, uint16_t check16, uint8_t check8, uint8_t from, uint8_t to,
                       uint8_t flags, int16_t score) {
    HT.TranspositionTable[slot] = {check16, score, from, to, flags, check8};
}

static_assert(sizeof(TranspositionEntry) == 8, "an entry is one 64-bit word");

// An entry's word kept but for its flags byte (Keep), and that byte set to a value (Set).
struct EntryWordMask {
    uint64_t Keep, Set;
};
inline EntryWordMask FlagsByteMask(uint8_t flags) {
    uint8_t keep[8], set[8] = {};
    std::memset(keep, 0xFF, sizeof keep);
    keep[offsetof(TranspositionEntry, Flags)] = 0;
    set[offsetof(TranspositionEntry, Flags)] = flags;
    EntryWordMask m;
    std::memcpy(&m.Keep, keep, 8);
    std::memcpy(&m.Set, set, 8);
    return m;
}

template <typename T> T* NewArray(int32_t count) {
    return new (std::nothrow) T[static_cast<size_t>(count)];
}

// The transposition table on 2 MB pages where the system has them: a probe is a random read, and
// with small pages nearly every one also misses the address cache.
constexpr size_t LargePage = size_t(2) << 20;

TranspositionEntry* NewTranspositionTable(int32_t count) {
    const size_t bytes =
        (static_cast<size_t>(count) * sizeof(TranspositionEntry) + LargePage - 1) / LargePage * LargePage;
    void* p = std::aligned_alloc(LargePage, bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (p) madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return static_cast<TranspositionEntry*>(p);
}

// Mate scores are kept relative to the node that stored them.
inline int ScoreFromTable(int stored) {
    if (stored > Scores.MateBand) return stored - G.Ply;
    if (stored < -Scores.MateBand) return stored + G.Ply;
    return stored;
}

struct ProbeOutcome {
    bool cut = false;
    int score = 0;
};

// The entry test of a probe; SideA selects the comparisons of side A's nodes.
template <bool SideA> ProbeOutcome TestEntry(int32_t slot) {
    const TranspositionEntry& t = HT.TranspositionTable[slot];
    const uint8_t ply = G.Ply;
    const int required = std::max(1, Sr.BaseHorizon + ExtensionCredit(ply) + 1 - ply);
    const int score = ScoreFromTable(t.Score);
    const int depth = t.Flags & 63;
    const int type = t.Flags >> 6;
    const int own = Sr.SearchBounds[ply];
    const int opponent = Sr.SearchBounds[ply + 1];
    ProbeOutcome outcome;
    outcome.score = score;
    if (Sr.NodeRepetitions == 0 && score != 0 && depth >= required) {
        if (type == 0)
            outcome.cut = true;
        else if (type == 1)
            outcome.cut = SideA ? score >= opponent : score <= opponent;
        else if (type == 2)
            outcome.cut = SideA ? score <= own : score >= own;
    }
    if (type == 2 && (SideA ? score <= own : score >= own)) Sr.HashNoNullHint = 1;
    return outcome;
}

// The probe once one of the two slots holds the position's check values.
template <bool SideA> [[gnu::noinline]] uint8_t ProbeMatched() {
    const TranspositionEntry* t = HT.TranspositionTable;
    const uint8_t ply = G.Ply;
    const int32_t index = Sr.PlyHashIndex[ply];
    const HashCheckPair check = Sr.PlyHashCheck[ply];
    ProbeOutcome outcome;
    SquarePair candidate{DeadSquare, DeadSquare};
    bool primaryMatched = false;
    if (t[index].CheckWord == check.Word && t[index].CheckByte == check.Byte) {
        G.HashMove = {t[index].From, t[index].To};
        primaryMatched = true;
        candidate = G.HashMove;
        outcome = TestEntry<SideA>(index);
    }
    if (!outcome.cut) {
        const int32_t slot = OverflowSlot(index);
        if (t[slot].CheckWord == check.Word && t[slot].CheckByte == check.Byte) {
            if (!primaryMatched) G.HashMove = {t[slot].From, t[slot].To};
            candidate = {t[slot].From, t[slot].To};
            outcome = TestEntry<SideA>(slot);
        }
    }
    // The replies to the root moves are searched afresh after the second iteration.
    if (!SideA && ply == 2 && Sr.IterationDepth > 2) outcome.cut = false;
    if (!outcome.cut) return 0;
    const uint8_t possible = SideA ? IsPseudoLegalMoveSideA(candidate.From, candidate.To)
                                   : IsPseudoLegalMoveSideB(candidate.From, candidate.To);
    if (!possible) return 0;
    Sr.BestScore[ply] = static_cast<int16_t>(outcome.score);
    G.LastMoveIndex[ply] = NoMoves;
    return 1;
}

template <bool SideA> uint8_t Probe() {
    const TranspositionEntry* t = HT.TranspositionTable;
    const int32_t index = Sr.PlyHashIndex[G.Ply];
    const HashCheckPair check = Sr.PlyHashCheck[G.Ply];
    // The common miss: neither slot holds the position, and the probe changes nothing.
    if (t[index].CheckWord != check.Word || t[index].CheckByte != check.Byte) {
        const int32_t slot = OverflowSlot(index);
        if (t[slot].CheckWord != check.Word || t[slot].CheckByte != check.Byte) return 0;
    }
    return ProbeMatched<SideA>();
}

} // namespace

bool AllocateHashTables() {
    if (!AllocateHashArrays()) return false;
    FillHashTables();
    return true;
}

bool AllocateHashArrays() {
    FreeHashTables();
    const int32_t size = HT.HashEntryCount + HashSpareEntries;
    HT.TranspositionTable = NewTranspositionTable(size);
    HT.EvalCache = NewArray<EvalCacheEntry>(EvalCacheAllocated);
    if (!HT.TranspositionTable || !HT.EvalCache) {
        FreeHashTables();
        return false;
    }
    return true;
}

void FillHashTables() {
    const int32_t size = HT.HashEntryCount + HashSpareEntries;
    if (!HT.TranspositionTable || !HT.EvalCache) return;
    const TranspositionEntry empty{0, 0, DeadSquare, DeadSquare, HashEmptyFlags, 0};
    // An entry a word: the same bytes, written eight entries a step.
    uint64_t word;
    std::memcpy(&word, &empty, sizeof word);
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i pair = _mm_set1_epi64x(static_cast<long long>(word));
    for (; i + 8 <= size; i += 8) {
        __m128i* at = reinterpret_cast<__m128i*>(HT.TranspositionTable + i);
        _mm_storeu_si128(at, pair);
        _mm_storeu_si128(at + 1, pair);
        _mm_storeu_si128(at + 2, pair);
        _mm_storeu_si128(at + 3, pair);
    }
#endif
    for (; i < size; ++i) std::memcpy(HT.TranspositionTable + i, &word, sizeof word);
    std::fill(HT.EvalCache, HT.EvalCache + EvalCacheAllocated, EvalCacheEntry{});
}

void FreeHashTables() {
    std::free(HT.TranspositionTable);
    HT.TranspositionTable = nullptr;
    delete[] HT.EvalCache;
    HT.EvalCache = nullptr;
}

void ClearEvalCache() {
    if (!HT.EvalCache) return;
    std::fill(HT.EvalCache, HT.EvalCache + EvalCacheEntries + 1, EvalCacheEntry{});
}

namespace {

// The two sums over the 64 squares, the key tables read by orientation. Kept out of line: the
// key after a move takes the changed squares only.
[[gnu::noinline]] void SumBoardKeys(const uint8_t* b, uint8_t flipped, uint32_t& sumA, uint32_t& sumB) {
    sumA = 0;
    sumB = 0;
    if (flipped == 0) {
        for (int r = 0; r < 8; ++r) {
            for (int f = 0; f < 8; ++f) {
                const int s = 8 * r + f;
                const uint8_t c = b[21 + f + 10 * r];
                sumA += PT.PieceCheckKey[c][s];
                sumB += PT.PieceIndexKey[c][s];
            }
        }
    } else {
        for (int r = 0; r < 8; ++r) {
            for (int f = 0; f < 8; ++f) {
                const int s = 8 * r + f;
                const uint8_t c = b[21 + f + 10 * r];
                sumA += PT.TurnedPieceCheckKey[c][63 - s];
                sumB += PT.TurnedPieceIndexKey[c][63 - s];
            }
        }
    }
}

// A mark of the key tables, 0 while they are not built: a key taken before the tables exist is
// no base for later ones, and the first key after they are built is a full pass.
inline uint32_t KeyTablesMark() {
    return PT.PieceCheckKey[1][0] ^ PT.PieceIndexKey[16][63];
}

// Key square (8 x row + file) of board square 21 + j, -1 on the borders between the rows.
struct KeyedSquareTable {
    int8_t Of[80];
};
constexpr KeyedSquareTable MakeKeyedSquares() {
    KeyedSquareTable t{};
    for (int j = 0; j < 80; ++j) t.Of[j] = int8_t(j % 10 < 8 ? 8 * (j / 10) + j % 10 : -1);
    return t;
}
constexpr KeyedSquareTable KeyedSquares = MakeKeyedSquares();

// Squares 21..100 that differ from the board keyed last, bit j for square 21 + j (j = 0..79) in
// the two words low (j < 64) and high.
inline void ChangedSquares(const uint8_t* now, const uint8_t* was, uint64_t& low, uint64_t& high) {
#if defined(__AVX2__)
    // Two 32-byte words and a 16-byte one.
    auto same32 = [&](int at) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(now + at));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(was + at));
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y))));
    };
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + 64));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + 64));
    low = ~(same32(0) | same32(32) << 32);
    high = ~static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
#elif defined(__SSE2__)
    uint64_t same[5]; // the equal squares, turned once for each word
    for (int v = 0; v < 5; ++v) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + 16 * v));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + 16 * v));
        same[v] = static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    }
    low = ~(same[0] | same[1] << 16 | same[2] << 32 | same[3] << 48);
    high = ~same[4] & 0xFFFF;
#else
    low = high = 0;
    for (int j = 0; j < 80; ++j)
        if (now[j] != was[j]) (j < 64 ? low : high) |= uint64_t(1) << (j % 64);
#endif
}

// The check and index keys of each code on board square 21 + j (j = 0..79) in the orientation the
// sums were taken in, 0 on the borders between the rows: an update reads them by the changed bit
// alone, with the same values as the key tables. Built with each full pass.
struct SquareKeyPair {
    uint32_t Check, Index;
};
SquareKeyPair KeysBySquare[CodeCount][80];

// The keys of side to move, castling rights and en-passant file, in the real game's terms, so that
// both orientations give one key. Each value has its own key, so that positions differing only in
// these never share a key.
SquareKeyPair StateKeysOf(uint8_t side, uint8_t castling, uint8_t enPassantFile, uint8_t flipped) {
    if (flipped != 0) {
        if (enPassantFile < 8) enPassantFile = static_cast<uint8_t>(7 - enPassantFile);
        castling = static_cast<uint8_t>(castling / 4 + (castling % 4) * 4);
        side = static_cast<uint8_t>(1 - side);
    }
    const int sideKey = side & 1;
    const int castlingKey = castling & 15;
    const int enPassantKey = enPassantFile < 8 ? enPassantFile : NoEnPassant;
    return {PT.SideCheckKey[sideKey] + PT.CastlingCheckKey[castlingKey] + PT.EnPassantCheckKey[enPassantKey],
            PT.SideIndexKey[sideKey] + PT.CastlingIndexKey[castlingKey] + PT.EnPassantIndexKey[enPassantKey]};
}

// StateKeysOf in the orientation of KeysBySquare for rights 0..15, by side & 1, rights and file (8
// for every file past 7, which all take the no-file key). Built with each full pass.
SquareKeyPair StateKeys[2][16][9];

void BuildKeysBySquare(uint8_t flipped) {
    for (int side = 0; side < 2; ++side)
        for (int castling = 0; castling < 16; ++castling)
            for (int file = 0; file < 9; ++file)
                StateKeys[side][castling][file] = StateKeysOf(
                    uint8_t(side), uint8_t(castling), uint8_t(file < 8 ? file : NoEnPassant), flipped);
    for (int c = 0; c < CodeCount; ++c) {
        for (int j = 0; j < 80; ++j) {
            const int s = KeyedSquares.Of[j];
            if (s < 0)
                KeysBySquare[c][j] = {0, 0};
            else if (flipped)
                KeysBySquare[c][j] = {PT.TurnedPieceCheckKey[c][63 - s], PT.TurnedPieceIndexKey[c][63 - s]};
            else
                KeysBySquare[c][j] = {PT.PieceCheckKey[c][s], PT.PieceIndexKey[c][s]};
        }
    }
}

// The full pass: the sums, the tables of the updates and the board keyed, for the key tables of
// this mark. Out of line, so that the update needs no saved registers.
[[gnu::noinline]] void KeyWholeBoard(const uint8_t* b, uint8_t flipped, uint32_t mark) {
    KeyedBoard& k = HT.LastKeyed;
    SumBoardKeys(b, flipped, k.CheckSum, k.IndexSum);
    BuildKeysBySquare(flipped);
    std::memcpy(k.Squares, b + 21, sizeof k.Squares);
    k.Flipped = flipped;
    k.KeyMark = mark;
}

// The sums of the board keyed last brought to the board `now` (squares 21..100): each changed square
// takes out the key of its old code and adds that of its new one. The sums wrap modulo 2^32 like
// the full ones.
inline void AddChangedSquares(const uint8_t* now, KeyedBoard& k) {
    uint64_t low, high;
    ChangedSquares(now, k.Squares, low, high);
    uint32_t a = k.CheckSum, c = k.IndexSum;
    auto update = [&](int j) {
        const uint8_t is = now[j], was = k.Squares[j];
        k.Squares[j] = is;
        a += KeysBySquare[is][j].Check - KeysBySquare[was][j].Check;
        c += KeysBySquare[is][j].Index - KeysBySquare[was][j].Index;
    };
    for (; low; low &= low - 1) update(std::countr_zero(low));
    for (; high; high &= high - 1) update(64 + std::countr_zero(high));
    k.CheckSum = a;
    k.IndexSum = c;
}

// The board's key; Quick where the key tables are built for this orientation, the rights are under
// 16 and the divisors are those of the table's size: then only the changed squares are read, and
// nothing is called.
template <bool Quick> inline int32_t KeyOfSearchBoard(uint8_t side, uint8_t castling, uint8_t enPassantFile) {
    KeyedBoard& k = HT.LastKeyed;
    if (Quick) {
        AddChangedSquares(G.SearchBoard + 21, k);
    } else {
        const uint32_t mark = KeyTablesMark();
        if (k.KeyMark != mark || k.Flipped != G.BoardFlipped || mark == 0)
            KeyWholeBoard(G.SearchBoard, G.BoardFlipped, mark);
        else
            AddChangedSquares(G.SearchBoard + 21, k);
    }
    uint32_t sumA = k.CheckSum, sumB = k.IndexSum;
#ifndef NDEBUG
    uint32_t fullA, fullB;
    SumBoardKeys(G.SearchBoard, G.BoardFlipped, fullA, fullB);
    assert(fullA == sumA && fullB == sumB);
#endif
    // The board update has built the table for this orientation.
    const SquareKeyPair state = Quick || castling < 16
                                    ? StateKeys[side & 1][castling][enPassantFile < 8 ? enPassantFile : 8]
                                    : StateKeysOf(side, castling, enPassantFile, G.BoardFlipped);
#ifndef NDEBUG
    const SquareKeyPair direct = StateKeysOf(side, castling, enPassantFile, G.BoardFlipped);
    assert(state.Check == direct.Check && state.Index == direct.Index);
#endif
    sumA += state.Check;
    sumB += state.Index;

    const TableDivisors& v = Quick ? Divisors : CurrentDivisors();
    const uint32_t primary = v.Primary;
    const uint32_t quotient = Quotient(sumB, v.PrimaryM, primary);
    HT.NodeHashCheck16 = static_cast<uint16_t>(sumA % 65536);
    HT.NodeHashCheck8 = static_cast<uint8_t>((sumA / 65536 + quotient) % 256);
    return static_cast<int32_t>(sumB - quotient * primary);
}

[[gnu::noinline]] int32_t KeyOfSearchBoardFully(uint8_t side, uint8_t castling, uint8_t enPassantFile) {
    return KeyOfSearchBoard<false>(side, castling, enPassantFile);
}

} // namespace

namespace {

// Starts the reads of the two slots of primary slot `index`, which a probe will soon need.
inline void PrefetchSlots(int32_t index) {
    const TranspositionEntry* t = HT.TranspositionTable;
    if (!t) return;
    __builtin_prefetch(t + index);
    __builtin_prefetch(t + OverflowSlot(index));
}

} // namespace

void PrefetchChildSlots(uint32_t squareSum, uint8_t from, uint8_t to, uint8_t childSide, uint8_t castling) {
    const TranspositionEntry* t = HT.TranspositionTable;
    if (!t || castling >= 16 || Divisors.Count != HT.HashEntryCount) return;
    const uint8_t piece = G.SearchBoard[from], taken = G.SearchBoard[to];
    const int f = from - 21, s = to - 21;
    const uint32_t sum = squareSum + KeysBySquare[EmptySquare][f].Index - KeysBySquare[piece][f].Index +
                         KeysBySquare[piece][s].Index - KeysBySquare[taken][s].Index +
                         StateKeys[childSide & 1][castling][8].Index;
    PrefetchSlots(
        static_cast<int32_t>(sum - Quotient(sum, Divisors.PrimaryM, Divisors.Primary) * Divisors.Primary));
}

namespace {

inline int32_t KeyOfBoard(uint8_t side, uint8_t castling, uint8_t enPassantFile) {
    const KeyedBoard& k = HT.LastKeyed;
    const uint32_t mark = KeyTablesMark();
    return k.KeyMark == mark && k.Flipped == G.BoardFlipped && mark != 0 && castling < 16 &&
                   Divisors.Count == HT.HashEntryCount
               ? KeyOfSearchBoard<true>(side, castling, enPassantFile)
               : KeyOfSearchBoardFully(side, castling, enPassantFile);
}

} // namespace

int32_t ComputeHashIndex(uint8_t side, uint8_t castling, uint8_t enPassantFile) {
    return KeyOfBoard(side, castling, enPassantFile);
}

void StoreHashEntry(int32_t index, uint16_t check16, uint8_t check8, uint8_t from, uint8_t to, uint8_t depth,
                    uint8_t type, int16_t score) {
    if (from == to || index < 0 || index >= PrimarySize()) return;
    int value = score;
    if (value > Scores.MateBand) value += G.Ply;
    if (value < -Scores.MateBand) value -= G.Ply;
    const uint8_t flags = static_cast<uint8_t>((type & 3) * 64 + (depth & 63));
    const uint8_t resident = HT.TranspositionTable[index].Flags;
    const int bonus = ((resident >> 6) == 0 && type != 0) ? 1 : 0;
    if (depth >= (resident & 63) + bonus) {
        WriteEntry(index, check16, check8, from, to, flags, static_cast<int16_t>(value));
        return;
    }
    const int32_t slot = OverflowSlot(index);
    if (slot < HT.HashEntryCount)
        WriteEntry(slot, check16, check8, from, to, flags, static_cast<int16_t>(value));
}

void ClearHashTable() {
    TranspositionEntry* t = HT.TranspositionTable;
    if (!t) return;
    // Each entry read and written as a word with its flags byte replaced, four entries a step.
    const EntryWordMask m = FlagsByteMask(HashEmptyFlags);
    const int32_t end = HT.HashEntryCount + 1;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi64x(static_cast<long long>(m.Keep));
    const __m128i set = _mm_set1_epi64x(static_cast<long long>(m.Set));
    for (; i + 4 <= end; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(t + i);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(at), keep), set));
        _mm_storeu_si128(at + 1, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(at + 1), keep), set));
    }
#endif
    for (; i < end; ++i) {
        uint64_t word;
        std::memcpy(&word, t + i, sizeof word);
        word = (word & m.Keep) | m.Set;
        std::memcpy(t + i, &word, sizeof word);
    }
}

void AgeHashTable() {
    TranspositionEntry* t = HT.TranspositionTable;
    if (!t) return;
    const int32_t last = PrimarySize();
    for (int32_t i = 0; i <= last; ++i) {
        uint8_t& flags = t[i].Flags;
        if ((flags & 63) < 2)
            flags &= 192;
        else
            flags -= 1;
    }
}

uint8_t ProbeHashSideA() {
    return Probe<true>();
}

uint8_t ProbeHashSideB() {
    return Probe<false>();
}
