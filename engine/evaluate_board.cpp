#include "engine/evaluate_board.h"

#include <bit>
#include <cassert>
#include <cstring>
#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

EvalBoard EB;

namespace {

inline uint64_t ReadRow(const uint8_t* b, int r) {
    uint64_t word;
    std::memcpy(&word, b + 21 + 10 * r, 8);
    return word;
}

// The high bit of each byte of x that is not 0 (as NonEmptyBytes; no byte carries into the next).
inline uint64_t NonZeroBytes(uint64_t x) {
    constexpr uint64_t High = 0x8080808080808080ull, Low7 = ~High;
    return (((x & Low7) + Low7) | x) & High;
}

// Bit k of the result: the high bit of byte k of x (x holds no other bits).
inline uint64_t GatherHighBits(uint64_t x) {
    return ((x >> 7) * 0x0102040810204080ull) >> 56;
}

inline uint32_t KeyTablesMark() {
    return PT.SquareCheckKey[0] ^ PT.SquareIndexKey[63];
}

// The factor of a code's square keys in the pawn-structure keys.
struct PawnKeyFactorTable {
    uint32_t Of[256];
};
constexpr PawnKeyFactorTable MakePawnKeyFactors() {
    PawnKeyFactorTable t{};
    t.Of[PawnA] = 1;
    t.Of[PawnB] = 5;
    return t;
}
constexpr PawnKeyFactorTable PawnKeyFactor = MakePawnKeyFactors();

void TakeEvalBoard(const uint8_t* b) {
    std::memset(EB.Pieces, 0, sizeof EB.Pieces);
    std::memset(EB.Count, 0, sizeof EB.Count);
    EB.PawnCheckSum = EB.PawnIndexSum = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t c = b[MailboxOfSquare(s)];
        EB.Codes[s] = c;
        EB.Pieces[c] |= uint64_t(1) << s;
        EB.Count[c] += 1;
        EB.PawnCheckSum += PawnKeyFactor.Of[c] * PT.SquareCheckKey[s];
        EB.PawnIndexSum += PawnKeyFactor.Of[c] * PT.SquareIndexKey[s];
    }
    for (int r = 0; r < 8; ++r) EB.Rows[r] = ReadRow(b, r);
    EB.KeyMark = KeyTablesMark();
    EB.Valid = 1;
}

// The squares whose byte differs from EB.Rows by word arithmetic (a byte's high bit gathered to
// its square's bit).
inline uint64_t ChangedSquaresOfWords(const uint8_t* b) {
    uint64_t changed = 0;
    for (int r = 0; r < 8; ++r)
        changed |= GatherHighBits(NonZeroBytes(ReadRow(b, r) ^ EB.Rows[r])) << (8 * r);
    return changed;
}

#if defined(__AVX2__)
// Bit k set where byte k of rows r .. r + CompareRows - 1 of the board equals EB.Rows, and EB.Rows
// set to those rows: by AVX2 byte compares, four rows at a time.
constexpr int CompareRows = 4;
inline uint64_t SameBytes(const uint8_t* b, int r) {
    const __m256i now = _mm256_set_epi64x(int64_t(ReadRow(b, r + 3)), int64_t(ReadRow(b, r + 2)),
                                          int64_t(ReadRow(b, r + 1)), int64_t(ReadRow(b, r)));
    __m256i* was = reinterpret_cast<__m256i*>(EB.Rows + r);
    const uint64_t same = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(now, _mm256_loadu_si256(was))));
    _mm256_storeu_si256(was, now);
    return same;
}
#elif defined(__SSE2__)
// The same by SSE2 byte compares, two rows at a time.
constexpr int CompareRows = 2;
inline uint64_t SameBytes(const uint8_t* b, int r) {
    const __m128i now =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + 21 + 10 * r)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + 31 + 10 * r)));
    __m128i* was = reinterpret_cast<__m128i*>(EB.Rows + r);
    const uint64_t same = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(now, _mm_loadu_si128(was))));
    _mm_storeu_si128(was, now);
    return same;
}
#endif

// The squares whose byte differs from EB.Rows, bit s for square s, and EB.Rows set to the board.
// With SSE2 or AVX2 by byte compares (the same bits as ChangedSquaresOfWords).
inline uint64_t ChangedSquares(const uint8_t* b) {
#if defined(__SSE2__)
#ifndef NDEBUG
    const uint64_t words = ChangedSquaresOfWords(b);
#endif
    constexpr uint64_t rowsMask = (uint64_t(1) << (8 * CompareRows)) - 1;
    uint64_t changed = 0;
    for (int r = 0; r < 8; r += CompareRows) changed |= (~SameBytes(b, r) & rowsMask) << (8 * r);
    assert(changed == words);
    return changed;
#else
    const uint64_t changed = ChangedSquaresOfWords(b);
    for (int r = 0; r < 8; ++r) EB.Rows[r] = ReadRow(b, r);
    return changed;
#endif
}

} // namespace

bool EvalBoardMatches() {
    const uint8_t* b = G.SearchBoard;
    uint64_t pieces[256] = {};
    int32_t count[256] = {};
    uint32_t check = 0, index = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t c = b[MailboxOfSquare(s)];
        pieces[c] |= uint64_t(1) << s;
        count[c] += 1;
        check += PawnKeyFactor.Of[c] * PT.SquareCheckKey[s];
        index += PawnKeyFactor.Of[c] * PT.SquareIndexKey[s];
    }
    return EB.Valid == 1 && std::memcmp(pieces, EB.Pieces, sizeof pieces) == 0 &&
           std::memcmp(count, EB.Count, sizeof count) == 0 && check == EB.PawnCheckSum &&
           index == EB.PawnIndexSum;
}

void UpdateEvalBoard() {
    const uint8_t* b = G.SearchBoard;
    if (EB.Valid == 0 || EB.KeyMark != KeyTablesMark()) {
        TakeEvalBoard(b);
        return;
    }
    // The changed squares of all rows in one word, then each leaves the word of its old code for
    // that of its new one. The new codes are read from EB.Rows, which now holds the board's bytes
    // in square order; the keys are summed in locals (the byte stores could alias them) and only
    // where a pawn came or went.
    uint64_t changed = ChangedSquares(b);
    const uint8_t* now = reinterpret_cast<const uint8_t*>(EB.Rows);
    uint32_t check = EB.PawnCheckSum, index = EB.PawnIndexSum;
    for (; changed; changed &= changed - 1) {
        const int s = std::countr_zero(changed);
        const uint64_t bit = uint64_t(1) << s;
        const uint8_t old = EB.Codes[s], code = now[s];
        assert(code == b[MailboxOfSquare(s)] && code != old);
        EB.Codes[s] = code;
        // The square's bit is set in the old code's word and clear in the new one's: both toggle.
        EB.Pieces[old] ^= bit;
        EB.Count[old] -= 1;
        EB.Pieces[code] ^= bit;
        EB.Count[code] += 1;
        const uint32_t factor = PawnKeyFactor.Of[code] - PawnKeyFactor.Of[old];
        if (factor != 0) {
            check += factor * PT.SquareCheckKey[s];
            index += factor * PT.SquareIndexKey[s];
        }
    }
    EB.PawnCheckSum = check;
    EB.PawnIndexSum = index;
    assert(EvalBoardMatches());
}
