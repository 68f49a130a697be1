/*
 * Scores the search board for side A through one EvalScan: material from the EB counts, the scan,
 * rook terms, local development terms while both sides keep more than 9 points, king safety for
 * each side, a cached pawn-structure sum, a trade term against the piece count taken at the root,
 * noise by root move and, with few units left, endgame corrections. Side B's terms are mirrored by
 * row and subtracted, so every positive figure favours side A. PrepareEvaluation18 must run at the
 * root first, since the trade term and the noise read RootNoise.
 */
#include "engine/evaluate18.h"

#include <cstdlib>

#include "engine/board.h"
#include "engine/evaluate.h"
#include "engine/evaluate_board.h"
#include "engine/evaluate_values.h"
#include "engine/hash.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"

// Written only by PrepareEvaluation18 and read by each EvaluatePosition18 call of the search that
// follows.
RootNoiseState RootNoise;

namespace {

// One side's pawns by file as advances (1 on the home row), most advanced first.
struct PawnView {
    uint8_t Count[8];
    // Advance[f][k] is set for k below Count[f]: a side-A pawn on row r has advance r, a side-B
    // pawn 7 - r.
    uint8_t Advance[8][8];
};

// Side A's rows come in increasing order, so reading them backwards puts its most advanced pawn
// first; side B advances toward row 0, so its rows are taken in scan order as 7 - row. Example:
// side-B pawns on rows 3 and 6 of a file give advances 4 then 1.
void ViewSides(const EvalScan& e, PawnView& a, PawnView& b) {
    for (int f = 0; f < 8; ++f) {
        const int na = e.PawnCountA[f], nb = e.PawnCountB[f];
        a.Count[f] = uint8_t(na);
        b.Count[f] = uint8_t(nb);
        for (int k = 0; k < na; ++k) a.Advance[f][k] = e.PawnRowsA[f][na - 1 - k];
        for (int k = 0; k < nb; ++k) b.Advance[f][k] = uint8_t(7 - e.PawnRowsB[f][k]);
    }
}

// Files off the board count as empty, so the neighbour checks of files 0 and 7 need no special
// case.
bool HasPawns(const PawnView& v, int f) {
    return f >= 0 && f < 8 && v.Count[f] > 0;
}

// The last entry is the least advanced; callers test HasPawns first, since Count 0 would give
// index -1.
int LeastAdvance(const PawnView& v, int f) {
    return v.Advance[f][v.Count[f] - 1];
}

// Pawn terms of one side, positive good for it; `c` is the real c-file.
int PawnTerms(const PawnView& own, const PawnView& enemy, int c) {
    int v = 0;
    // Files 3 and 4 give +7 for a pawn on advance 3 or 4 and +2 on advance 2; the c-file then adds
    // +2 and +1 for advances 3 and 2.
    for (int f = 3; f <= 4; ++f)
        for (int k = 0; k < own.Count[f]; ++k) {
            const int a = own.Advance[f][k];
            if (a == 3 || a == 4) v += 7;
            if (a == 2) v += 2;
        }
    for (int k = 0; k < own.Count[c]; ++k) {
        const int a = own.Advance[c][k];
        if (a == 3) v += 2;
        if (a == 2) v += 1;
    }

    // An island starts at each file holding pawns whose left neighbour holds none: pawns on files
    // 0, 1, 4 and 6 make three islands, -6.
    for (int f = 0; f < 8; ++f)
        if (own.Count[f] > 0 && (f == 0 || own.Count[f - 1] == 0)) v -= 2; // every island

    for (int f = 0; f < 8; ++f) {
        const int n = own.Count[f];
        if (n == 0) continue;
        const bool edge = f == 0 || f == 7;
        // Per pawn: -7 on an edge file, else 2 x (3 - CentreDistance of the file); then -4 n(n -
        // 1) for doubling (two pawns -8, three -24) and -n when neither neighbouring file has a
        // pawn of this side.
        v -= edge ? 7 * n : 2 * (3 - PT.CentreDistance[f]) * n;
        v -= 4 * n * (n - 1);
        if (!HasPawns(own, f - 1) && !HasPawns(own, f + 1)) v -= n;
        for (int k = 0; k < n; ++k) {
            const int a = own.Advance[f][k];
            // Passed: every enemy pawn on this and the adjacent files stands level or behind.
            bool passed = true;
            for (int g = f - 1; g <= f + 1 && passed; ++g)
                if (g >= 0 && g < 8)
                    for (int j = 0; j < enemy.Count[g]; ++j)
                        if (a + enemy.Advance[g][j] < 7) passed = false;
            // The bonus grows with the square of the advance and is divided by the pawn's place on
            // its file, so a second passer behind the first gets half: advance 5 gives 35 on an
            // inner file, 30 on an edge file.
            if (passed) v += (edge ? a * a + a : a * a + 2 * a) / (k + 1);
            // Support is a neighbouring file whose least advanced own pawn is level with or behind
            // this one; a pawn with neither pays 3, or 2 on an edge file.
            const bool left = HasPawns(own, f - 1) && LeastAdvance(own, f - 1) <= a;
            const bool right = HasPawns(own, f + 1) && LeastAdvance(own, f + 1) <= a;
            if (!left && !right) v -= edge ? 2 : 3;
        }
    }
    return v;
}

int16_t PawnScore18(const EvalScan& e) {
    // The index sum picks one slot; the low 16 bits and bits 11 to 18 of the check sum must both
    // match, and a miss overwrites the slot whatever it held.
    EvalCacheEntry& cache = HT.EvalCache[e.PawnIndexSum % uint32_t(EvalCacheEntries)];
    const uint8_t checkByte = uint8_t((e.PawnCheckSum / 2048) % 256);
    const uint16_t checkWord = uint16_t(e.PawnCheckSum % 65536);
    if (cache.CheckWord == checkWord && cache.CheckByte == checkByte) return cache.Score;
    const int16_t score = ComputePawnScore18(e);
    cache.CheckWord = checkWord;
    cache.CheckByte = checkByte;
    cache.Score = score;
    return score;
}

// Cost of a home-row pawn with an own non-pawn piece directly in front: 13 on files 3 and 4, 1 on
// files 1 and 6, 2 on the other four.
int BlockedPawnCost(int file) {
    if (file == 3 || file == 4) return 13;
    if (file == 1 || file == 6) return 1;
    return 2;
}

void Development(EvalScan& e) {
    const uint8_t* b = G.SearchBoard;
    for (int f = 0; f < 8; ++f) {
        const uint8_t blockerA = b[MailboxOf(2, f)];
        if (b[MailboxOf(1, f)] == PawnA && PT.IsSideAPiece[blockerA] && blockerA != PawnA)
            e.Positional -= BlockedPawnCost(f);
        const uint8_t blockerB = b[MailboxOf(5, f)];
        if (b[MailboxOf(6, f)] == PawnB && PT.IsSideBPiece[blockerB] && blockerB != PawnB)
            e.Positional += BlockedPawnCost(f);
    }
    // The c-file and the file of the queen term swap when the board is flipped, so the terms
    // follow the real files.
    const int c = G.BoardFlipped ? 5 : 2;
    const int ef = G.BoardFlipped ? 3 : 4;
    // A c-pawn still on its home row with an own knight in front costs 2; a queen on row 0 of file
    // ef costs 1.
    if (b[MailboxOf(1, c)] == PawnA && b[MailboxOf(2, c)] == KnightA) e.Positional -= 2;
    if (b[MailboxOf(6, c)] == PawnB && b[MailboxOf(5, c)] == KnightB) e.Positional += 2;
    if (e.HasQueenA && e.QueenA == MailboxOf(0, ef)) e.Positional -= 1;
    if (e.HasQueenB && e.QueenB == MailboxOf(7, ef)) e.Positional += 1;
    // Knights on the third row from their own side: +1 on files 2 and 5, -3 on files 0 and 7.
    auto knight = [](int file) { return file == 2 || file == 5 ? 1 : file == 0 || file == 7 ? -3 : 0; };
    for (int f = 0; f < 8; ++f) {
        if (b[MailboxOf(2, f)] == KnightA) e.Positional += knight(f);
        if (b[MailboxOf(5, f)] == KnightB) e.Positional -= knight(f);
    }
    // A king on file 6 or 1 of its home row with an own rook still on the adjacent corner square
    // costs 7.
    if (e.KingA == MailboxOf(0, 6) && b[MailboxOf(0, 7)] == RookA) e.Positional -= 7;
    if (e.KingA == MailboxOf(0, 1) && b[MailboxOf(0, 0)] == RookA) e.Positional -= 7;
    if (e.KingB == MailboxOf(7, 6) && b[MailboxOf(7, 7)] == RookB) e.Positional += 7;
    if (e.KingB == MailboxOf(7, 1) && b[MailboxOf(7, 0)] == RookB) e.Positional += 7;
}

// King safety of one side's king, positive good for it; rows seen from the king's side.
template <bool SideB> int KingSafety(const EvalScan& e) {
    const uint8_t* b = G.SearchBoard;
    // Rows are reflected for side B, so every test below reads row 0 as the king's home row and
    // row 7 as the enemy's.
    auto reflect = [](int r) { return SideB ? 7 - r : r; };
    auto at = [&](int r, int f) { return b[MailboxOf(reflect(r), f)]; };
    const uint8_t ownPawn = SideB ? PawnB : PawnA;
    const uint8_t ownBishop = SideB ? BishopB : BishopA;
    const int king = SideB ? e.KingB : e.KingA;
    const int kf = FileOf(king), kr = reflect(RowOf(king));
    const int enemyPoints = SideB ? e.PointsA : e.PointsB;
    const uint8_t* ownRooks = SideB ? e.RooksB : e.RooksA;
    const int ownRookCount = SideB ? e.RookCountB : e.RookCountA;
    const uint8_t* cd = PT.CentreDistance;
    // A file counts as open when neither of the two rows in front of the home row holds an own
    // pawn.
    auto open = [&](int g) { return at(1, g) != ownPawn && at(2, g) != ownPawn ? 1 : 0; };
    // True with one or two rooks when none stands on the king's file or between it and the near
    // edge.
    auto rooksInside = [&](bool kingOnRight) {
        if (ownRookCount != 1 && ownRookCount != 2) return false;
        for (int i = 0; i < ownRookCount; ++i) {
            const int rf = FileOf(ownRooks[i]);
            if (kingOnRight ? rf >= kf : rf <= kf) return false;
        }
        return true;
    };
    // Steps the enemy's most advanced pawn on file g has moved from its starting row: for a side-A
    // king, a side-B pawn on row 3 gives 6 - 3 = 3.
    auto storm = [&](int g, int& out) {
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

    int v = 0, st = 0;
    // With an enemy queen, first her placement: an edge file gives +3, plus 3, 2 or 1 on rows 7, 6
    // or 5; files 1, 2, 5 and 6 of row 7 give +5; closeness in file, closeness in row and a shared
    // diagonal each cost 1.
    if (SideB ? e.HasQueenA : e.HasQueenB) {
        const int queen = SideB ? e.QueenA : e.QueenB;
        const int qf = FileOf(queen), qr = reflect(RowOf(queen));
        const bool edgeFile = qf == 0 || qf == 7;
        if (qr == 7 && edgeFile) v += 3;
        if (qr == 7 && (qf == 1 || qf == 2 || qf == 5 || qf == 6)) v += 5;
        if (qr == 6 && edgeFile) v += 2;
        if (qr == 5 && edgeFile) v += 1;
        if (edgeFile) v += 3;
        const int df = std::abs(qf - kf), dr = std::abs(qr - kr);
        if (df < 2) v -= 1;
        if (dr < 2) v -= 1;
        if (df == dr) v -= 1;
        // The flank terms cover only a king on files 5 to 7 or 0 to 2; each open flank file near
        // the corner costs w, so with w = 20 two open files cost 40.
        if (enemyPoints > 11) {
            v -= 6 * (cd[kf] + cd[kr]);
            const int w = enemyPoints;
            if (kf > 4) {
                v -= w * open(7) + w * open(6) + 3 * open(5) + (kr == 0 && kf == 7 ? 6 : 0);
                if (at(1, 6) != ownPawn) v -= 6;
                if (at(1, 7) != ownPawn) v -= 5;
                // An own bishop on the square of the file-6 pawn earns 4 back.
                if (at(1, 6) == ownBishop) v += 4;
                if (rooksInside(true)) v += 7;
                if (storm(5, st)) v -= st / 2;
                if (storm(6, st)) v -= st;
                if (storm(7, st)) v -= st;
            } else if (kf < 3) {
                v -= w * open(0) + w * open(1) + 3 * open(2) + (kr == 0 && kf == 0 ? 6 : 0);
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
        // Without an enemy queen the same checks apply at smaller weights and only against more
        // than 13 points; storms cost a third of their steps on each flank file.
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
        // With few enemy points and no queen the king's CentreDistance on file and row is added
        // instead of subtracted.
        v += cd[kf] + cd[kr];
    }
    return v;
}

// Cost per piece traded since the root: 3 in the middle band, 5, 7 and 8 below -180, -330 and
// -440, and 2, 1 and 0 above 250, 360 and 520; at -200 it is 5.
int TradeFactor(int16_t s) {
    int f = 3;
    if (s < -180) f = 5;
    if (s < -330) f = 7;
    if (s < -440) f = 8;
    if (s > 250) f = 2;
    if (s > 360) f = 1;
    if (s > 520) f = 0;
    return f;
}

// Recomputed after each change, since the endgame checks read the updated score.
int32_t Running(const EvalScan& e) {
    return e.Material + e.Positional * e.Factor;
}

// Counts include pawns, so these hold only when the side has exactly the named pieces and no
// pawns.
bool LoneMinor(int count, int knights, int bishops) {
    return count == 1 && knights + bishops == 1;
}
bool TwoMinors(int count, int knights, int bishops) {
    return count == 2 && knights + bishops == 2;
}
bool RookAndMinor(int count, int rooks, int knights, int bishops) {
    return count == 2 && rooks == 1 && knights + bishops == 1;
}

void Endgame(EvalScan& e) {
    const uint8_t* colour = PT.SquareColour;
    const uint8_t* cd = PT.CentreDistance;
    // Divided by the factor because Positional is multiplied by it at the end, so each drawish
    // step moves the final score by about DrawishValue.
    const int drawish = EvalValues.DrawishValue / e.Factor;
    const int threshold = EvalValues.DrawishThreshold;
    const int kaf = FileOf(e.KingA), kar = RowOf(e.KingA);
    const int kbf = FileOf(e.KingB), kbr = RowOf(e.KingB);
    auto squareOf = [](int mailbox) { return 8 * RowOf(mailbox) + FileOf(mailbox); };

    // 6 per step of (3 - CentreDistance) on the weaker king's file and row, and 3 per step the
    // kings' file and row distances fall short of 7: kings two files and one row apart add 3 x (5
    // + 6) = 33 to the 6-term.
    if (Running(e) > EvalValues.MatingDriveThreshold && !e.HasQueenB)
        e.Positional +=
            6 * ((3 - cd[kbf]) + (3 - cd[kbr])) + 3 * ((7 - std::abs(kbf - kaf)) + (7 - std::abs(kbr - kar)));
    if (Running(e) < -EvalValues.MatingDriveThreshold && !e.HasQueenA)
        e.Positional -=
            6 * ((3 - cd[kaf]) + (3 - cd[kar])) + 3 * ((7 - std::abs(kaf - kbf)) + (7 - std::abs(kar - kbr)));

    if (e.CountA == 1) {
        if (e.RookCountA == 1 && RookAndMinor(e.CountB, e.RookCountB, e.KnightCountB, e.BishopCountB) &&
            Running(e) < -threshold)
            e.Positional += drawish;
        if (LoneMinor(e.CountA, e.KnightCountA, e.BishopCountA)) {
            if (TwoMinors(e.CountB, e.KnightCountB, e.BishopCountB) && Running(e) < -threshold)
                e.Positional += drawish;
            // A side left with one minor and no pawns has any score in its favour cleared; the 0
            // becomes -1 at the end.
            if (Running(e) > 0) e.Material = e.Positional = 0;
        }
    }
    // The wrong bishop for an edge pawn, wherever the defending king stands.
    if (e.BishopCountA == 1) {
        // squareOf gives 8 x row + file; 56 + f is side A's row-7 square of file f, while side B
        // uses f on row 0.
        const int bishop = colour[squareOf(e.BishopsA[0])];
        for (int f : {0, 7}) {
            const int n = e.PawnCountA[f];
            // Applies only when the bishop and the pawns of that edge file are side A's only
            // units.
            if (n > 0 && e.CountA == 1 + n && Running(e) > threshold && bishop != colour[56 + f])
                e.Positional -= drawish;
        }
    }
    if (e.CountB == 1) {
        if (e.RookCountB == 1 && RookAndMinor(e.CountA, e.RookCountA, e.KnightCountA, e.BishopCountA) &&
            Running(e) > threshold)
            e.Positional -= drawish;
        if (LoneMinor(e.CountB, e.KnightCountB, e.BishopCountB)) {
            if (TwoMinors(e.CountA, e.KnightCountA, e.BishopCountA) && Running(e) > threshold)
                e.Positional -= drawish;
            if (Running(e) < 0) e.Material = e.Positional = 0;
        }
    }
    if (e.BishopCountB == 1) {
        const int bishop = colour[squareOf(e.BishopsB[0])];
        for (int f : {0, 7}) {
            const int n = e.PawnCountB[f];
            if (n > 0 && e.CountB == 1 + n && Running(e) < -threshold && bishop != colour[f])
                e.Positional += drawish;
        }
    }
}

// Side A's knights, bishops, rooks and queens on SearchBoard, from the counts of EB.
int32_t CountPiecesA() {
    UpdateEvalBoard();
    const int32_t* n = EB.Count;
    return n[KnightA] + n[BishopA] + n[RookA] + n[QueenA];
}

} // namespace

// Side B's terms reuse the same routine with the views swapped.
int16_t ComputePawnScore18(const EvalScan& e) {
    PawnView a, b;
    ViewSides(e, a, b);
    const int c = G.BoardFlipped ? 5 : 2;
    return int16_t(PawnTerms(a, b, c) - PawnTerms(b, a, c));
}

// Reads GameBoard, not SearchBoard, without EB.
int16_t ComputeMaterialBalance18() {
    int32_t material = 0;
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) material += PT.PieceValue[G.GameBoard[MailboxOf(r, f)]];
    return int16_t(material);
}

void PrepareEvaluation18() {
    // One value per root-move index, from RandomInt(2) only when VaryMoves is 1, else 0; the piece
    // count is taken from SearchBoard at this point.
    for (int i = 0; i < RootNoiseSize; ++i)
        RootNoise.Noise[i] = Cfg.VaryMoves == 1 ? int16_t(RandomInt(2)) : 0;
    RootNoise.RootPiecesA = CountPiecesA();
}

int16_t EvaluatePosition18() {
    // Material and occupied squares over the 64 squares, from the counts of EB.
    UpdateEvalBoard();
    // Material, Factor and Occupied must be set before the scan, which fills the rest; EB was
    // updated first because both read its counts.
    EvalScan e;
    e.Material = SumOverSquares(PT.PieceValue);
    e.Factor = Cfg.SpeculativeFactor;
    e.Occupied = 64 - EB.Count[EmptySquare];
    ScanSearchBoard(e);

    EvaluateRooks(e);
    if (e.PointsA > 9 && e.PointsB > 9) Development(e);
    // Each side's king safety is positive for that side, so side B's is subtracted.
    e.Positional += KingSafety<false>(e) - KingSafety<true>(e);
    e.PawnScore = PawnScore18(e);
    e.Positional += e.PawnScore;

    const int32_t piecesA = CountPiecesA();
    // Example: two pieces traded since the root at a running score of 400 give factor 1, so
    // Positional falls by 2; a count above the root's turns the term into a bonus.
    if (piecesA != RootNoise.RootPiecesA)
        e.Positional -= TradeFactor(int16_t(Running(e))) * (RootNoise.RootPiecesA - piecesA);
    // An index outside the table falls back to entry 0; noise goes into Material, so the factor
    // does not scale it.
    int root = G.CurrentMoveIndex[1];
    if (root < 0 || root >= RootNoiseSize) root = 0;
    e.Material += RootNoise.Noise[root];

    // Runs last, so its checks see every other term, noise included.
    if (e.CountA + e.CountB < EvalValues.EndgameUnits) Endgame(e);
    const int32_t total = Running(e);
    return total == 0 ? int16_t(-1) : int16_t(total);
}
