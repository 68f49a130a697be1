#include "engine/evaluate_pawns.h"

#include <bit>
#include <cassert>
#include <cstdlib>

#include "engine/builds.h"
#include "engine/evaluate_board.h"
#include "engine/evaluate_values.h"
#include "engine/hash.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

#ifndef NDEBUG
// The pawn terms file by file over the lists, which PawnTermsOfWords must equal.

// One side's pawns by file, as advances (1 on the home row, 6 before promotion), most advanced
// first; both sides' pawn terms are then written once.
struct PawnView {
    uint8_t Count[8];
    uint8_t Advance[8][8];
};

void ViewSideA(const EvalScan& e, PawnView& v) {
    for (int f = 0; f < 8; ++f) {
        const int n = e.PawnCountA[f];
        v.Count[f] = uint8_t(n);
        for (int k = 0; k < n; ++k) v.Advance[f][k] = e.PawnRowsA[f][n - 1 - k];
    }
}

void ViewSideB(const EvalScan& e, PawnView& v) {
    for (int f = 0; f < 8; ++f) {
        const int n = e.PawnCountB[f];
        v.Count[f] = uint8_t(n);
        for (int k = 0; k < n; ++k) v.Advance[f][k] = uint8_t(7 - e.PawnRowsB[f][k]);
    }
}

inline bool HasPawns(const PawnView& v, int f) {
    return f >= 0 && f < 8 && v.Count[f] > 0;
}
inline int LeastAdvance(const PawnView& v, int f) {
    return v.Advance[f][v.Count[f] - 1];
}

// Pawn terms of one side, positive good for that side; `c` is the real c-file.
int PawnTermsOfSide(const PawnView& own, const PawnView& enemy, int c) {
    int v = 0;

    // Centre and c-pawn.
    for (int f = 3; f <= 4; ++f) {
        for (int k = 0; k < own.Count[f]; ++k) {
            const int a = own.Advance[f][k];
            if (a == 3 || a == 4)
                v += 6;
            else if (a == 2)
                v += 2;
        }
    }
    for (int k = 0; k < own.Count[c]; ++k) {
        const int a = own.Advance[c][k];
        if (a == 3)
            v += 2;
        else if (a == 2)
            v += 1;
    }

    // Islands and majorities, over the runs of files holding pawns.
    int islands = 0;
    for (int f = 0; f < 8;) {
        if (own.Count[f] == 0) {
            ++f;
            continue;
        }
        const int start = f;
        while (f < 8 && own.Count[f] > 0) ++f;
        const int length = f - start;
        ++islands;
        if (length >= 2 && length < 8 && !Rules.OldEvaluationTerms) {
            int enemies = 0;
            for (int g = start - 1; g <= f; ++g)
                if (g >= 0 && g < 8) enemies += enemy.Count[g];
            if (length > enemies) v += 5;
        }
    }
    if (Rules.OldEvaluationTerms)
        v -= 2 * islands; // the earlier builds charge the first island too
    else if (islands > 1)
        v -= 2 * (islands - 1);

    // Passed pawns: no enemy pawn ahead on the own or an adjacent file. Advances a (own) and
    // b (enemy) stand on one row when a + b = 7, so an enemy pawn is ahead when a + b < 7.
    int passed[8];
    for (int f = 0; f < 8; ++f) {
        int need = 0; // least advance that is passed
        for (int g = f - 1; g <= f + 1; ++g)
            if (HasPawns(enemy, g) && 7 - LeastAdvance(enemy, g) > need) need = 7 - LeastAdvance(enemy, g);
        int p = 0;
        while (p < own.Count[f] && own.Advance[f][p] >= need) ++p;
        passed[f] = p;
    }
    for (int f = 0; f < 8; ++f) {
        if (passed[f] == 0) continue;
        const bool connected = (f > 0 && passed[f - 1] > 0) || (f < 7 && passed[f + 1] > 0);
        for (int k = 0; k < passed[f]; ++k) {
            const int a = own.Advance[f][k];
            if (connected)
                v += ((8 * a * a) / 10 + 12) / (k + 1);
            else
                v += (a * a + 2 * a + 14) / (2 * (k + 1));
        }
    }

    // Files: edge, doubled, isolated, unsupported.
    for (int f = 0; f < 8; ++f) {
        const int n = own.Count[f];
        if (n == 0) continue;
        const bool edge = f == 0 || f == 7;
        if (edge)
            v -= 7 * n;
        else
            v -= 2 * (3 - PT.CentreDistance[f]) * n;
        v -= 4 * n * (n - 1);
        if (!HasPawns(own, f - 1) && !HasPawns(own, f + 1)) v -= n;
        for (int k = 0; k < n; ++k) {
            const int a = own.Advance[f][k];
            // An adjacent file supports when it holds a pawn not more advanced than this one.
            const bool left = HasPawns(own, f - 1) && LeastAdvance(own, f - 1) <= a;
            const bool right = HasPawns(own, f + 1) && LeastAdvance(own, f + 1) <= a;
            if (!left && !right) v -= edge ? 1 : 2;
        }
    }
    return v;
}
#endif

// Pawn terms from words in one side's view: bit 8 x advance + file, advance 1 on the side's home
// row and 6 before promotion (side B's words turned upside down), the enemy pawns in the same view.
// The same terms as PawnTermsOfSide, by masks over the files instead of lists.
constexpr uint64_t FileMask(int f) {
    return FirstFileMask << f;
}
// The files of the bits of a byte, every row.
inline uint64_t FilesOf(uint32_t fileBits) {
    return uint64_t(fileBits & 0xFF) * FirstFileMask;
}

int PawnTermsOfWords(uint64_t own, uint64_t enemy, int c) {
    int v = 0;

    // Centre and c-pawn.
    constexpr uint64_t centre = FileMask(3) | FileMask(4);
    v += 6 * CountSquares(own & centre & (RowMask(3) | RowMask(4))) +
         2 * CountSquares(own & centre & RowMask(2));
    v += 2 * CountSquares(own & FileMask(c) & RowMask(3)) + CountSquares(own & FileMask(c) & RowMask(2));

    // Islands and majorities, over the runs of files holding pawns.
    uint64_t folded = own | own >> 32;
    folded |= folded >> 16;
    folded |= folded >> 8;
    const uint32_t files = uint32_t(folded & 0xFF);
    int islands = 0;
    for (uint32_t m = files; m;) {
        const int start = std::countr_zero(m);
        const int end = start + std::countr_zero(~(m >> start)); // first file after the run
        ++islands;
        const int length = end - start;
        if (length >= 2 && length < 8 && !Rules.OldEvaluationTerms) {
            const uint32_t run = (uint32_t(1) << end) - (uint32_t(1) << start);
            if (length > CountSquares(enemy & FilesOf(run | run << 1 | run >> 1))) v += 5; // and beside it
        }
        m &= ~((uint32_t(1) << end) - 1);
    }
    if (Rules.OldEvaluationTerms)
        v -= 2 * islands; // the earlier builds charge the first island too
    else if (islands > 1)
        v -= 2 * (islands - 1);

    // Passed pawns: no enemy pawn ahead on the own or an adjacent file, that is none on a higher
    // row than this pawn's there (an enemy pawn on the same row does not stop it): the squares
    // below the enemy pawns, widened by a file each way, stop the own pawns on them.
    uint64_t below = enemy >> 8;
    below |= below >> 8;
    below |= below >> 16;
    below |= below >> 32;
    const uint64_t passedPawns =
        own & ~(below | (below & ~LastFileMask) << 1 | (below & ~FirstFileMask) >> 1);
    uint64_t foldedPassed = passedPawns | passedPawns >> 32;
    foldedPassed |= foldedPassed >> 16;
    foldedPassed |= foldedPassed >> 8;
    const uint32_t passedFiles = uint32_t(foldedPassed & 0xFF);
    for (uint32_t pf = passedFiles; pf; pf &= pf - 1) {
        const int f = std::countr_zero(pf);
        const bool connected = ((passedFiles << 1 | passedFiles >> 1) >> f & 1) != 0;
        uint64_t m = passedPawns & FileMask(f); // the file's most advanced pawns
        for (int k = 0; m; ++k) {
            const int s = 63 - std::countl_zero(m); // the most advanced left
            m &= ~(uint64_t(1) << s);
            const int a = s >> 3;
            if (connected)
                v += ((8 * a * a) / 10 + 12) / (k + 1);
            else
                v += (a * a + 2 * a + 14) / (2 * (k + 1));
        }
    }

    // Files: edge, doubled, isolated (no own pawn on an adjacent file), unsupported (no own pawn
    // on an adjacent file on the same row or behind: the squares above the own pawns, widened by a
    // file each way, support the pawns on them).
    for (uint32_t m = files; m; m &= m - 1) {
        const int f = std::countr_zero(m);
        const int n = CountSquares(own & FileMask(f));
        if (f == 0 || f == 7)
            v -= 7 * n;
        else
            v -= 2 * (3 - PT.CentreDistance[f]) * n;
        v -= 4 * n * (n - 1);
    }
    v -= CountSquares(own & FilesOf(files & ~(files << 1) & ~(files >> 1)));
    uint64_t above = own;
    above |= above << 8;
    above |= above << 16;
    above |= above << 32;
    const uint64_t unsupported = own & ~((above & ~LastFileMask) << 1 | (above & ~FirstFileMask) >> 1);
    constexpr uint64_t edges = FileMask(0) | FileMask(7);
    v -= CountSquares(unsupported & edges) + 2 * CountSquares(unsupported & ~edges);
    return v;
}

// The pawns of the lists as words, bit 8 x row + file.
uint64_t PawnWord(const uint8_t (&count)[8], const uint8_t (&rows)[8][8]) {
    uint64_t word = 0;
    for (int f = 0; f < 8; ++f)
        for (int k = 0; k < count[f]; ++k) word |= uint64_t(1) << (8 * rows[f][k] + f);
    return word;
}

// Row r of a word becomes row 7 - r.
inline uint64_t TurnRows(uint64_t m) {
    m = (m >> 32) | (m << 32);
    m = ((m >> 16) & 0x0000FFFF0000FFFFull) | ((m & 0x0000FFFF0000FFFFull) << 16);
    return ((m >> 8) & 0x00FF00FF00FF00FFull) | ((m & 0x00FF00FF00FF00FFull) << 8);
}

} // namespace

namespace {

#ifndef NDEBUG
// The lists of a pawn word, each file's rows rising (as the scan lists them).
void ListPawns(uint64_t pawns, uint8_t (&count)[8], uint8_t (&rows)[8][8]) {
    for (int f = 0; f < 8; ++f) count[f] = 0;
    for (uint64_t m = pawns; m; m &= m - 1) {
        const int s = std::countr_zero(m);
        rows[s & 7][count[s & 7]++] = uint8_t(s >> 3);
    }
}
#endif

// Sum of both sides' pawn terms from the pawn words, bit 8 x row + file, checked against the
// terms of their lists.
int16_t PawnScoreOfWords(uint64_t pawnsA, uint64_t pawnsB) {
    const int c = G.BoardFlipped ? 5 : 2;
    const int score =
        PawnTermsOfWords(pawnsA, pawnsB, c) - PawnTermsOfWords(TurnRows(pawnsB), TurnRows(pawnsA), c);
#ifndef NDEBUG
    EvalScan e;
    ListPawns(pawnsA, e.PawnCountA, e.PawnRowsA);
    ListPawns(pawnsB, e.PawnCountB, e.PawnRowsB);
    PawnView a, b;
    ViewSideA(e, a);
    ViewSideB(e, b);
    assert(score == PawnTermsOfSide(a, b, c) - PawnTermsOfSide(b, a, c));
#endif
    return int16_t(score);
}

} // namespace

int16_t ComputePawnScore(const EvalScan& e) {
    return PawnScoreOfWords(PawnWord(e.PawnCountA, e.PawnRowsA), PawnWord(e.PawnCountB, e.PawnRowsB));
}

namespace {

// A miss of the pawn-structure cache: the score computed and stored. Out of line, so that a hit
// saves and restores no registers.
[[gnu::noinline]] int16_t StorePawnScore(EvalCacheEntry& cache, uint16_t checkWord, uint8_t checkByte) {
    // The scan has run on this board: EB's pawn words are its pawns (e's pawn lists may not be
    // listed yet).
    assert(EvalBoardMatches());
    const int16_t score = PawnScoreOfWords(EB.Pieces[PawnA], EB.Pieces[PawnB]);
    cache.CheckWord = checkWord;
    cache.CheckByte = checkByte;
    cache.Score = score;
    return score;
}

} // namespace

void EvaluatePawnStructure(EvalScan& e) {
    EvalCacheEntry& cache = HT.EvalCache[e.PawnIndexSum % uint32_t(EvalCacheEntries)];
    const uint8_t checkByte = uint8_t((e.PawnCheckSum / 2048) % 256);
    const uint16_t checkWord = uint16_t(e.PawnCheckSum % 65536);
    if (cache.CheckWord == checkWord && cache.CheckByte == checkByte)
        e.PawnScore = cache.Score;
    else
        e.PawnScore = StorePawnScore(cache, checkWord, checkByte);
    e.Positional += e.PawnScore;
}

void EvaluatePawnEndings(EvalScan& e) {
    const uint8_t* b = G.SearchBoard;
    const int tempo = G.Ply & 1;
    const int value = EvalValues.SquareRuleValue;
    if (e.PointsA == 0) {
        e.Positional += e.PawnScore / 5;
        const int kf = FileOf(e.KingA), kr = RowOf(e.KingA);
        for (int f = 0; f < 8; ++f) {
            const int df = std::abs(kf - f);
            if (b[MailboxOf(1, f)] == PawnB && (df > tempo + 1 || kr > tempo + 1)) e.Positional -= value;
            const int stop = MailboxOf(1, f);
            if (b[MailboxOf(2, f)] == PawnB && b[stop - 1] != PawnA && b[stop] != PawnA &&
                b[stop + 1] != PawnA && (df > tempo + 2 || kr > tempo + 2))
                e.Positional -= value;
        }
    }
    if (e.PointsB == 0) {
        if (e.PointsA > 0) e.Positional += e.PawnScore / 5;
        const int tempoB = 1 - tempo;
        const int kf = FileOf(e.KingB), kr = 7 - RowOf(e.KingB);
        for (int f = 0; f < 8; ++f) {
            const int df = std::abs(kf - f);
            if (b[MailboxOf(6, f)] == PawnA && (df > tempoB + 1 || kr > tempoB + 1)) e.Positional += value;
            const int stop = MailboxOf(6, f);
            if (b[MailboxOf(5, f)] == PawnA && b[stop - 1] != PawnB && b[stop] != PawnB &&
                b[stop + 1] != PawnB && (df > tempoB + 2 || kr > tempoB + 2))
                e.Positional += value;
        }
    }
}

void EvaluateTrappedBishops(EvalScan& e) {
    const uint8_t* b = G.SearchBoard;
    const int pawn = PT.PieceValue[PawnA];
    int trapped = 0;
    if (e.BishopCountA > 0) {
        auto bishop = [&](int r, int f) { return b[MailboxOf(r, f)] == BishopA; };
        auto pawnB = [&](int r, int f) { return b[MailboxOf(r, f)] == PawnB; };
        trapped += (bishop(6, 0) || bishop(7, 1)) && pawnB(5, 1);
        trapped += (bishop(6, 7) || bishop(7, 6)) && pawnB(5, 6);
        trapped += bishop(5, 0) && pawnB(4, 1);
        trapped += bishop(5, 7) && pawnB(4, 6);
    }
    if (e.BishopCountB > 0) {
        auto bishop = [&](int r, int f) { return b[MailboxOf(r, f)] == BishopB; };
        auto pawnA = [&](int r, int f) { return b[MailboxOf(r, f)] == PawnA; };
        trapped -= (bishop(1, 0) || bishop(0, 1)) && pawnA(2, 1);
        trapped -= (bishop(1, 7) || bishop(0, 6)) && pawnA(2, 6);
        trapped -= bishop(2, 0) && pawnA(3, 1);
        trapped -= bishop(2, 7) && pawnA(3, 6);
    }
    e.Material -= trapped * pawn;
    e.Positional -= trapped * 5;
}

namespace {

// Squares near each king square k = 8 x row + file, by the file and row distances of the enemy
// pieces that king safety counts, so that the pieces in them are counted from EB's words.
struct KingZoneTable {
    uint64_t KnightNear[64];  // files < 4 and rows < 3 apart
    uint64_t KnightClose[64]; // files < 3 and rows < 4 apart
    uint64_t BishopNear[64];  // files < 4 and rows < 4 apart, one of them < 3
    uint64_t FileBand[64];    // files < 2 apart
    uint64_t RowBand[64];     // rows < 2 apart
};
constexpr KingZoneTable MakeKingZones() {
    KingZoneTable t{};
    for (int k = 0; k < 64; ++k) {
        for (int s = 0; s < 64; ++s) {
            const int df = (s & 7) > (k & 7) ? (s & 7) - (k & 7) : (k & 7) - (s & 7);
            const int dr = (s >> 3) > (k >> 3) ? (s >> 3) - (k >> 3) : (k >> 3) - (s >> 3);
            const uint64_t bit = uint64_t(1) << s;
            if (df < 4 && dr < 3) t.KnightNear[k] |= bit;
            if (df < 3 && dr < 4) t.KnightClose[k] |= bit;
            if (df < 4 && dr < 4 && (df < 3 || dr < 3)) t.BishopNear[k] |= bit;
            if (df < 2) t.FileBand[k] |= bit;
            if (dr < 2) t.RowBand[k] |= bit;
        }
    }
    return t;
}
constexpr KingZoneTable KingZones = MakeKingZones();

// The enemy knights, bishops and rooks near the king from the lists, one by one (which
// EnemyPiecesNear must equal).
#ifndef NDEBUG
template <bool SideB> int EnemyPiecesNearOfLists(const EvalScan& e, int kf, int kr) {
    auto reflect = [](int r) { return SideB ? 7 - r : r; };
    int v = 0;
    const uint8_t* knights = SideB ? e.KnightsA : e.KnightsB;
    const int knightCount = SideB ? e.KnightCountA : e.KnightCountB;
    for (int i = 0; i < knightCount; ++i) {
        const int nf = std::abs(FileOf(knights[i]) - kf), nr = std::abs(reflect(RowOf(knights[i])) - kr);
        if (nf < 4) {
            if (nr < 3) {
                v += 1;
                if (nf < 3) v += 1;
            }
            if (nr == 3 && nf < 3) v += 1;
        }
    }
    const uint8_t* bishops = SideB ? e.BishopsA : e.BishopsB;
    const int bishopCount = SideB ? e.BishopCountA : e.BishopCountB;
    for (int i = 0; i < bishopCount; ++i) {
        const int bf = std::abs(FileOf(bishops[i]) - kf), br = std::abs(reflect(RowOf(bishops[i])) - kr);
        if (bf < 4 && br < 4 && (bf < 3 || br < 3)) v += 1;
    }
    const uint8_t* rooks = SideB ? e.RooksA : e.RooksB;
    const int rookCount = SideB ? e.RookCountA : e.RookCountB;
    for (int i = 0; i < rookCount; ++i) {
        if (std::abs(FileOf(rooks[i]) - kf) < 2) v += 1;
        if (std::abs(reflect(RowOf(rooks[i])) - kr) < 2) v += 1;
    }
    return v;
}
#endif

// The same count from EB's words and the zones of the king's square (EB is up to date: the scan
// has run on this board, and the lists hold the pieces of these words).
template <bool SideB> int EnemyPiecesNear(const EvalScan& e, int king) {
    assert(EvalBoardMatches());
    const uint64_t* P = EB.Pieces;
    const int k = 8 * RowOf(king) + FileOf(king);
    const uint64_t knights = P[SideB ? KnightA : KnightB];
    const uint64_t bishops = P[SideB ? BishopA : BishopB];
    const uint64_t rooks = P[SideB ? RookA : RookB];
    const int v = CountSquares(knights & KingZones.KnightNear[k]) +
                  CountSquares(knights & KingZones.KnightClose[k]) +
                  CountSquares(bishops & KingZones.BishopNear[k]) +
                  CountSquares(rooks & KingZones.FileBand[k]) + CountSquares(rooks & KingZones.RowBand[k]);
    assert(v == EnemyPiecesNearOfLists<SideB>(e, FileOf(king), SideB ? 7 - RowOf(king) : RowOf(king)));
    return v;
}

// The terms of the enemy queen's square against the king's, in the view of the king's side (rows
// from its back rank), files 0..7 and rows 0..7.
constexpr int QueenSquareTerms(int kf, int kr, int qf, int qr) {
    auto distance = [](int x, int y) { return x > y ? x - y : y - x; };
    int v = 0;
    const bool edgeFile = qf == 0 || qf == 7;
    if (qr == 7 && edgeFile) v += 3;
    if (qr == 7 && (qf == 1 || qf == 2 || qf == 5 || qf == 6)) v += 5;
    if (qr == 6 && edgeFile) v += 2;
    if (qr == 5 && edgeFile) v += 1;
    if (edgeFile) v += 3;

    const int df = distance(qf, kf), dr = distance(qr, kr);
    if (df < 2) v -= 1;
    if (dr < 2) v -= 1;
    if (distance(df, dr) < 2) v -= 1;
    if (df < 4 && dr < 4) v -= 1;

    if (kf > 3) {
        if (qf < 3 && !(qr == 6 && qf == 2)) v += 2;
    } else {
        if (qf > 4 && !(qr == 6 && qf == 5)) v += 2;
    }
    return v;
}

// The same by table, [8 x king row + king file][8 x queen row + queen file].
struct QueenTermTable {
    int8_t Of[64][64];
};
constexpr QueenTermTable MakeQueenTerms() {
    QueenTermTable t{};
    for (int k = 0; k < 64; ++k)
        for (int q = 0; q < 64; ++q) t.Of[k][q] = int8_t(QueenSquareTerms(k & 7, k >> 3, q & 7, q >> 3));
    return t;
}
constexpr QueenTermTable QueenTerms = MakeQueenTerms();

// King safety of one side's king, positive good for that side. Rows are seen from the king's
// side (its back rank is row 0); files are the board's.
template <bool SideB> int KingSafetyOf(const EvalScan& e) {
    const uint8_t* b = G.SearchBoard;
    auto reflect = [](int r) { return SideB ? 7 - r : r; };
    auto at = [&](int r, int f) { return b[MailboxOf(reflect(r), f)]; };
    const uint8_t ownPawn = SideB ? PawnB : PawnA;
    const uint8_t ownBishop = SideB ? BishopB : BishopA;
    const int king = SideB ? e.KingB : e.KingA;
    const int kf = FileOf(king), kr = reflect(RowOf(king));
    const int enemyPoints = SideB ? e.PointsA : e.PointsB;
    const bool enemyQueen = SideB ? e.HasQueenA : e.HasQueenB;
#ifndef NDEBUG
    const uint8_t* ownRooks = SideB ? e.RooksB : e.RooksA;
#endif
    const int ownRookCount = SideB ? e.RookCountB : e.RookCountA;
    const uint8_t* cd = PT.CentreDistance;

    auto open = [&](int g) { return at(1, g) != ownPawn && at(2, g) != ownPawn ? 1 : 0; };
    // Rooks already on the side of the king's wing toward the centre.
#ifndef NDEBUG
    auto rooksInsideOfList = [&](bool kingOnRight) {
        if (ownRookCount != 1 && ownRookCount != 2) return false;
        for (int i = 0; i < ownRookCount; ++i) {
            const int rf = FileOf(ownRooks[i]);
            if (kingOnRight ? rf >= kf : rf <= kf) return false;
        }
        return true;
    };
#endif
    // The same from EB's rook word (up to date: the scan has run), so the list is not needed.
    auto rooksInside = [&](bool kingOnRight) {
        const uint64_t rooks = EB.Pieces[SideB ? RookB : RookA];
        const uint32_t below = (1u << kf) - 1, notAbove = (2u << kf) - 1;
        const uint64_t outside = FirstFileMask * (kingOnRight ? ~below & 0xFF : notAbove);
        const bool inside = ownRookCount >= 1 && ownRookCount <= 2 && (rooks & outside) == 0;
        assert(EvalBoardMatches() && inside == rooksInsideOfList(kingOnRight));
        return inside;
    };
    // 6 minus the row of the enemy's most advanced pawn on file g, seen from the king's side.
#ifndef NDEBUG
    auto stormOfLists = [&](int g, int& out) {
        if (SideB) {
            const int n = e.PawnCountA[g];
            if (n == 0) return false;
            out = 6 - (7 - e.PawnRowsA[g][n - 1]);
        } else {
            if (e.PawnCountB[g] == 0) return false;
            out = 6 - e.PawnRowsB[g][0];
        }
        return true;
    };
#endif
    // The same from EB's pawn word (up to date: the scan has run), so the pawn lists are not needed:
    // side A's most advanced pawn is the file's highest, side B's its lowest.
    auto storm = [&](int g, int& out) {
        const uint64_t pawns = EB.Pieces[SideB ? PawnA : PawnB] & (FirstFileMask << g);
#ifndef NDEBUG
        int listed = 0;
        const bool onList = stormOfLists(g, listed);
        assert(EvalBoardMatches() && onList == (pawns != 0));
#endif
        if (pawns == 0) return false;
        out = SideB ? 6 - (7 - ((63 - std::countl_zero(pawns)) >> 3)) : 6 - (std::countr_zero(pawns) >> 3);
        assert(out == listed);
        return true;
    };

    int v = 0;
    int st = 0;
    if (enemyQueen) {
        const int queen = SideB ? e.QueenA : e.QueenB;
        const int qf = FileOf(queen), qr = reflect(RowOf(queen));
        v += QueenTerms.Of[8 * kr + kf][8 * qr + qf];
        assert(QueenTerms.Of[8 * kr + kf][8 * qr + qf] == QueenSquareTerms(kf, kr, qf, qr));

        v -= EnemyPiecesNear<SideB>(e, king);

        if (enemyPoints > 11) {
            v -= 6 * (cd[kf] + cd[kr]);
            const int w = (2 * enemyPoints) / 3;
            if (kf > 4) {
                v -= w * open(7) + w * open(6) + 3 * open(5) + (kr == 0 && kf == 7 ? 7 : 0);
                if (at(1, 6) != ownPawn) v -= 6;
                if (at(1, 7) != ownPawn) v -= 5;
                if (at(1, 6) == ownBishop) v += 4;
                if (rooksInside(true)) v += 7;
                if (storm(5, st)) v -= st / 2;
                if (storm(6, st)) v -= st;
                if (storm(7, st)) v -= st;
            } else if (kf < 3) {
                v -= w * open(0) + w * open(1) + 3 * open(2) + (kr == 0 && kf == 0 ? 7 : 0);
                if (at(1, 1) != ownPawn) v -= 6;
                if (at(1, 0) != ownPawn) v -= 5;
                if (at(1, 1) == ownBishop) v += 4;
                if (rooksInside(false)) v += 7;
                if (storm(0, st)) v -= st;
                if (storm(1, st)) v -= st;
                if (storm(2, st)) v -= st / 2;
            }
        }
    } else if (enemyPoints > 13) {
        v -= cd[kf] + cd[kr];
        if (kf > 4) {
            v -= 2 * open(6) + 2 * open(7) + (kr == 0 && kf == 7 ? 1 : 0);
            if (rooksInside(true)) v += 1;
            for (int g = 5; g <= 7; ++g)
                if (storm(g, st)) v -= st / 3;
        } else if (kf < 3) {
            v -= 2 * open(1) + 2 * open(0) + (kr == 0 && kf == 0 ? 1 : 0);
            if (rooksInside(false)) v += 1;
            for (int g = 0; g <= 2; ++g)
                if (storm(g, st)) v -= st / 3;
        }
    } else {
        v += cd[kf] + cd[kr];
    }
    return v;
}

} // namespace

void EvaluateKingSafety(EvalScan& e) {
    e.Positional += KingSafetyOf<false>(e) - KingSafetyOf<true>(e);
}

namespace {

bool LoneMinor(int count, int knights, int bishops) {
    return count == 1 && knights + bishops == 1;
}
bool TwoMinors(int count, int knights, int bishops) {
    return count == 2 && knights + bishops == 2;
}
bool RookAndMinor(int count, int rooks, int knights, int bishops) {
    return count == 2 && rooks == 1 && knights + bishops == 1;
}

} // namespace

void EvaluateEndgame(EvalScan& e) {
    const uint8_t* colour = PT.SquareColour;
    const uint8_t* cd = PT.CentreDistance;
    const int factor = e.Factor;
    const int tempo = G.Ply & 1;
    const int drawish = EvalValues.DrawishValue / factor;
    const int threshold = EvalValues.DrawishThreshold;
    const int kaf = FileOf(e.KingA), kar = RowOf(e.KingA);
    const int kbf = FileOf(e.KingB), kbr = RowOf(e.KingB);
    auto squareOf = [](int mailbox) { return 8 * RowOf(mailbox) + FileOf(mailbox); };

    // 1, 2. Drive the lone king to the edge and bring the own king near.
    if (RunningScore(e) > EvalValues.MatingDriveThreshold && !e.HasQueenB) {
        e.Positional +=
            4 * ((3 - cd[kbf]) + (3 - cd[kbr])) + 2 * ((7 - std::abs(kbf - kaf)) + (7 - std::abs(kbr - kar)));
        if (e.CountA == 2 && e.BishopCountA == 1 && e.KnightCountA == 1) {
            const int diagonal = std::abs(kbf - kbr);
            if (colour[squareOf(e.BishopsA[0])] == 0)
                e.Positional -= 6 * diagonal;
            else
                e.Positional += 6 * diagonal - 42;
        }
    }
    if (RunningScore(e) < -EvalValues.MatingDriveThreshold && !e.HasQueenA) {
        e.Positional -=
            4 * ((3 - cd[kaf]) + (3 - cd[kar])) + 2 * ((7 - std::abs(kaf - kbf)) + (7 - std::abs(kar - kbr)));
        if (e.CountB == 2 && e.BishopCountB == 1 && e.KnightCountB == 1) {
            const int diagonal = std::abs(kaf - kar);
            if (colour[squareOf(e.BishopsB[0])] == 0)
                e.Positional += 6 * diagonal;
            else
                e.Positional += 42 - 6 * diagonal;
        }
    }

    // 3. Side A with a single unit.
    if (e.CountA == 1) {
        if (e.RookCountA == 1 && RookAndMinor(e.CountB, e.RookCountB, e.KnightCountB, e.BishopCountB) &&
            RunningScore(e) < -threshold)
            e.Positional += drawish;
        if (LoneMinor(e.CountA, e.KnightCountA, e.BishopCountA)) {
            if (TwoMinors(e.CountB, e.KnightCountB, e.BishopCountB) && RunningScore(e) < -threshold)
                e.Positional += drawish;
            if (RunningScore(e) > 0) e.Material = e.Positional = 0;
        }
    }

    // 4. Side A's bishop does not cover the promotion square of its edge pawns.
    if (e.BishopCountA == 1) {
        const int bishopColour = colour[squareOf(e.BishopsA[0])];
        const int n0 = e.PawnCountA[0];
        if (n0 > 0 && e.CountA == 1 + n0 && RunningScore(e) > threshold && bishopColour != colour[56]) {
            const int p = e.PawnRowsA[0][n0 - 1];
            if (tempo == 1 ? (kbr >= p && kbf <= 7 - p) : (kbr >= p - 1 && kbf <= 8 - p))
                e.Positional -= drawish;
        }
        const int n7 = e.PawnCountA[7];
        if (n7 > 0 && e.CountA == 1 + n7 && RunningScore(e) > threshold && bishopColour != colour[63]) {
            const int p = e.PawnRowsA[7][n7 - 1];
            if (tempo == 1 ? (kbr >= p && kbf >= p) : (kbr >= p - 1 && kbf >= p - 1)) e.Positional -= drawish;
        }
    }

    // 5. Side B with a single unit.
    if (e.CountB == 1) {
        if (e.RookCountB == 1 && RookAndMinor(e.CountA, e.RookCountA, e.KnightCountA, e.BishopCountA) &&
            RunningScore(e) > threshold)
            e.Positional -= drawish;
        if (LoneMinor(e.CountB, e.KnightCountB, e.BishopCountB)) {
            if (TwoMinors(e.CountA, e.KnightCountA, e.BishopCountA) && RunningScore(e) > threshold)
                e.Positional -= drawish;
            if (RunningScore(e) < 0) e.Material = e.Positional = 0;
        }
    }

    // 6. Side B's wrong bishop.
    if (e.BishopCountB == 1) {
        const int bishopColour = colour[squareOf(e.BishopsB[0])];
        const int n0 = e.PawnCountB[0];
        if (n0 > 0 && e.CountB == 1 + n0 && RunningScore(e) < -threshold && bishopColour != colour[0]) {
            const int p = e.PawnRowsB[0][0];
            if (tempo == 1 ? (kar <= p + 1 && kaf <= p + 1) : (kar <= p && kaf <= p)) e.Positional += drawish;
        }
        const int n7 = e.PawnCountB[7];
        if (n7 > 0 && e.CountB == 1 + n7 && RunningScore(e) < -threshold && bishopColour != colour[7]) {
            const int p = e.PawnRowsB[7][0];
            if (tempo == 1 ? (kar <= p + 1 && 7 - kaf <= p + 1) : (kar <= p && 7 - kaf <= p))
                e.Positional += drawish;
        }
    }

    // 7. Bishops of opposite colours.
    if (e.PointsA == 3 && e.PointsB == 3 && e.BishopCountA == 1 && e.BishopCountB == 1 &&
        colour[squareOf(e.BishopsA[0])] != colour[squareOf(e.BishopsB[0])]) {
        const int t = int16_t(RunningScore(e));
        const int band = EvalValues.OppositeBishopsBand;
        const int cap = EvalValues.OppositeBishopsValue / factor;
        if (t > band)
            e.Positional -= cap;
        else if (t > 0)
            e.Positional -= (t / 3) / factor;
        else if (t < -band)
            e.Positional += cap;
        else if (t < 0)
            e.Positional += ((-t) / 3) / factor;
    }
}
