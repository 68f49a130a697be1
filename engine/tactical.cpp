#include "engine/tactical.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/movegen_captures.h"
#include "engine/movelist_edit.h"
#include "engine/search_state.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

// What the two sides' routines differ in. The orders of squares and directions are part of the
// move order and therefore of the node counts.
struct TacticsA {
    static constexpr bool IsA = true;
    static constexpr uint8_t Pawn = PawnA, Knight = KnightA, Bishop = BishopA, Rook = RookA, Queen = QueenA,
                             King = KingA;
    static constexpr int PawnSources[2] = {-11, -9}; // where a pawn (or the king) attacks from
    static constexpr int KingSources[6] = {-10, 1, 11, 10, 9, -1};
    static constexpr int KingSteps[8] = {1, -1, -11, -10, -9, 11, 10, 9};
    static constexpr int RookRays[4] = {10, 1, -10, -1};
    static constexpr int BishopRays[4] = {11, 9, -11, -9};
    static constexpr int KnightJumps[8] = {21, 19, 8, 12, -21, -19, -8, -12};
    static constexpr int Forward = 10, CaptureRight = 11, CaptureLeft = 9;
    static constexpr int EnPassantFirst = 61, EnPassantLow = 9, EnPassantHigh = 11;
    static constexpr int OwnSeventhFirst = 81; // own pawn one step from promotion
    static constexpr int PromotionRowFirst = 91, EnPassantTargetFirst = 71;
    static constexpr int CastlingTargets[4] = {22, 23, 26, 27};
    static const uint8_t* KingOrPawn() { return PT.KingOrPawnA; }
    static const uint8_t* QueenOrRook() { return PT.QueenOrRookA; }
    static const uint8_t* QueenOrBishop() { return PT.QueenOrBishopA; }
    static const uint8_t* KnightKind() { return PT.IsPieceKind[KindKnightA]; }
    static const uint8_t* KingKind() { return PT.IsPieceKind[KindKingA]; }
    static const uint8_t* Targets() { return PT.CanTargetA; }
    static const uint8_t* Enemies() { return PT.IsSideBPiece; }
    static bool CanPush(int from) { return from > 80; }
    static uint8_t Generate(uint8_t ply, uint8_t square) { return GenerateSideAMoves(ply, square); }
    // Only whether the count on the king is 0 matters: the first attacker answers.
    static bool GivesCheck(uint8_t ply) { return IsAttackedBySideA(G.KingSquareB[ply]); }
    static uint8_t EnemyKing(uint8_t ply) { return G.KingSquareB[ply]; }
    static uint8_t RayTerm(uint8_t s, int dir) { return RayAttackBySideA(s, dir); }
    static uint8_t StepTerm(uint8_t s, uint8_t from, uint8_t piece) {
        return StepAttackBySideA(s, from, piece);
    }
    static bool LeavesOwnKingAttacked(uint8_t ply) { return IsAttackedBySideB(G.KingSquareA[ply + 1]); }
    static uint8_t OrderCaptures(uint8_t ply, uint8_t square, int last, const uint64_t* captures) {
        return OrderSideACaptureList(ply, square, last, captures);
    }
};

struct TacticsB {
    static constexpr bool IsA = false;
    static constexpr uint8_t Pawn = PawnB, Knight = KnightB, Bishop = BishopB, Rook = RookB, Queen = QueenB,
                             King = KingB;
    static constexpr int PawnSources[2] = {11, 9};
    static constexpr int KingSources[6] = {-11, -10, -9, 1, 10, -1};
    static constexpr int KingSteps[8] = {-1, 1, 11, 10, 9, -11, -10, -9};
    static constexpr int RookRays[4] = {-10, 1, 10, -1};
    static constexpr int BishopRays[4] = {-11, -9, 11, 9};
    static constexpr int KnightJumps[8] = {-21, -19, -8, -12, 21, 19, 8, 12};
    static constexpr int Forward = -10, CaptureRight = -11, CaptureLeft = -9;
    static constexpr int EnPassantFirst = 51, EnPassantLow = -11, EnPassantHigh = -9;
    static constexpr int OwnSeventhFirst = 31;
    static constexpr int PromotionRowFirst = 21, EnPassantTargetFirst = 41;
    static constexpr int CastlingTargets[4] = {92, 93, 96, 97};
    static const uint8_t* KingOrPawn() { return PT.KingOrPawnB; }
    static const uint8_t* QueenOrRook() { return PT.QueenOrRookB; }
    static const uint8_t* QueenOrBishop() { return PT.QueenOrBishopB; }
    static const uint8_t* KnightKind() { return PT.IsPieceKind[KindKnightB]; }
    static const uint8_t* KingKind() { return PT.IsPieceKind[KindKingB]; }
    static const uint8_t* Targets() { return PT.CanTargetB; }
    static const uint8_t* Enemies() { return PT.IsSideAPiece; }
    static bool CanPush(int from) { return from < 39; }
    static uint8_t Generate(uint8_t ply, uint8_t square) { return GenerateSideBMoves(ply, square); }
    static bool GivesCheck(uint8_t ply) { return IsAttackedBySideB(G.KingSquareA[ply]); }
    static uint8_t EnemyKing(uint8_t ply) { return G.KingSquareA[ply]; }
    static uint8_t RayTerm(uint8_t s, int dir) { return RayAttackBySideB(s, dir); }
    static uint8_t StepTerm(uint8_t s, uint8_t from, uint8_t piece) {
        return StepAttackBySideB(s, from, piece);
    }
    static bool LeavesOwnKingAttacked(uint8_t ply) { return IsAttackedBySideA(G.KingSquareB[ply + 1]); }
    static uint8_t OrderCaptures(uint8_t ply, uint8_t square, int last, const uint64_t* captures) {
        return OrderSideBCaptureList(ply, square, last, captures);
    }
};

// The same squares and rays for both sides' captures on a square.
constexpr int SquareKnightSources[8] = {-21, -19, -8, 12, 21, 19, 8, -12};
constexpr int SquareBishopRays[4] = {-11, -9, 9, 11};
constexpr int SquareRookRays[4] = {-10, 1, 10, -1};

template <class S> uint8_t CapturesOnSquare(uint8_t s, uint8_t ply) {
    const uint8_t* b = G.SearchBoard;
    const uint8_t* at = b + s; // the neighbours as offsets of one register
    uint8_t* from = G.MoveFrom[ply];
    uint8_t* to = G.MoveTo[ply];
    int n = 0;
    auto add = [&](int sq) {
        from[n] = uint8_t(sq);
        to[n] = s;
        ++n;
    };
    const uint8_t* kingOrPawn = S::KingOrPawn();
    for (int d : S::PawnSources)
        if (kingOrPawn[at[d]]) add(s + d);
    const uint8_t* knight = S::KnightKind();
    for (int d : SquareKnightSources)
        if (knight[at[d]]) add(s + d);
    auto ray = [&](int d, const uint8_t* kind) {
        const uint8_t* on = at + d;
        while (*on == EmptySquare) on += d;
        if (kind[*on]) add(int(on - b));
    };
    for (int d : SquareBishopRays) ray(d, S::QueenOrBishop());
    for (int d : SquareRookRays) ray(d, S::QueenOrRook());
    const uint8_t* king = S::KingKind();
    for (int d : S::KingSources)
        if (king[at[d]]) add(s + d);
    if (n == 0) return NoMoves;

    uint8_t* promotion = G.MovePromotion[ply];
    for (int i = 0; i < n; ++i) promotion[i] = QueenA;
    // Cheapest attacker first (side B values are negative).
    auto value = [&](int i) { return PT.PieceValue[b[from[i]]]; };
    for (int k = 0; k + 1 < n; ++k) {
        int atK = value(k); // the value at k, kept while it stays there
        for (int m = k + 1; m < n; ++m) {
            const int v = value(m);
            if (S::IsA ? v < atK : v > atK) {
                const uint8_t f = from[k];
                from[k] = from[m];
                from[m] = f;
                atK = v;
            }
        }
    }
    return uint8_t(n - 1);
}

template <class S> uint8_t Captures(uint8_t ply, uint8_t square) {
    uint64_t captures; // bit i: entry i takes a piece (read while the list ends at entry 63)
    const int n = S::IsA ? ScanSideACaptures(ply, captures) : ScanSideBCaptures(ply, captures);
    if (n == 0) return NoMoves;
    return S::OrderCaptures(ply, square, n - 1, &captures);
}

// A move that changes only its two squares on the board (read before the move is made).
template <class S> bool IsPlainMove(uint8_t piece, uint8_t from, uint8_t to) {
    const int diff = to - from;
    if (piece == S::King) return diff != 2 && diff != -2;
    if (piece != S::Pawn) return true;
    const bool promotes = S::IsA ? to > 90 : to < 29;
    return !promotes && (diff % 10 == 0 || G.SearchBoard[to] != EmptySquare);
}

// The enemy king's eight lines and the squares around it, read once per check generator call
// while no term of the count on the king is set. By step + 11: the first square that is not
// empty, and whether an own slider of the line's kind stands next behind it (moving that first
// piece off the line uncovers it). By square, the marks below: a move whose target has none of
// its mover's marks and whose source has no Uncovering mark is a plain move that gives no check
// (and, in mode 1, no pawn step onto the seventh row).
enum CheckMark : uint8_t {
    PawnMark = 1,
    KnightMark = 2,
    DiagonalMark = 4, // bishop or queen there would reach the king
    StraightMark = 8, // rook or queen
    KingMark = 16,
    CarefulMark = 64, // a pawn or king move there may change more than its two squares
    UncoveringMark = 128,
};

// The marks a mover looks for on its target, by code - pawn code.
constexpr uint8_t MoverMarks[6] = {
    PawnMark | CarefulMark, KnightMark, DiagonalMark, StraightMark, DiagonalMark | StraightMark,
    KingMark | CarefulMark};

// The same by piece code of either side, so the quiet loop reads it without a subtraction.
struct MoverMarkTable {
    uint8_t OfCode[256];
};

constexpr MoverMarkTable MakeMoverMarkTable() {
    MoverMarkTable t{};
    for (int k = 0; k < 6; ++k) t.OfCode[PawnA + k] = t.OfCode[PawnB + k] = MoverMarks[k];
    return t;
}

inline constexpr MoverMarkTable MoverMarksOf = MakeMoverMarkTable();

struct KingLines {
    uint8_t First[23];
    bool Uncovers[23];
    bool AnyUncovers; // some line has an Uncovering mark (seldom)
    uint8_t Marks[128];
};

// One of the king's lines along d; `mark` and `kind` are the line's (straight or diagonal).
template <class S>
inline void ReadKingLine(int king, int d, uint8_t mark, const uint8_t* kind, KingLines& lines) {
    const uint8_t* b = G.SearchBoard;
    uint8_t* marks = lines.Marks;
    int s = king + d;
    while (b[s] == EmptySquare) {
        marks[s] |= mark;
        s += d;
    }
    lines.First[d + 11] = uint8_t(s);
    bool uncovers = false;
    if (b[s] != BorderSquare) {
        marks[s] |= mark;
        if (S::Targets()[b[s]] == 0) {
            int behind = s + d;
            while (b[behind] == EmptySquare) behind += d;
            uncovers = kind[b[behind]] != 0;
            if (uncovers) {
                marks[s] |= UncoveringMark;
                lines.AnyUncovers = true;
            }
        }
    }
    lines.Uncovers[d + 11] = uncovers;
    marks[king + d] |= KingMark;
}

template <class S> void ReadKingLines(uint8_t king, uint8_t ply, uint8_t mode, KingLines& lines) {
    uint8_t* marks = lines.Marks;
    std::memset(marks, 0, sizeof lines.Marks);
    lines.AnyUncovers = false;
    // The lines one by one (the marks are or-ed, so their order does not matter), each with its
    // kind known.
    for (int d : S::RookRays) ReadKingLine<S>(king, d, StraightMark, S::QueenOrRook(), lines);
    for (int d : S::BishopRays) ReadKingLine<S>(king, d, DiagonalMark, S::QueenOrBishop(), lines);
    for (int d : SquareKnightSources) marks[king + d] |= KnightMark;
    for (int d : S::PawnSources) marks[king + d] |= PawnMark;
    // Promotions, castling targets, the en-passant target and the steps onto the seventh row that
    // mode 1 keeps.
    for (int sq = S::PromotionRowFirst; sq <= S::PromotionRowFirst + 7; ++sq) marks[sq] |= CarefulMark;
    for (int sq : S::CastlingTargets) marks[sq] |= CarefulMark;
    const int ep = G.EnPassantFile[ply];
    if (ep < 8) marks[S::EnPassantTargetFirst + ep] |= CarefulMark;
    if (mode == 1)
        for (int sq = S::OwnSeventhFirst; sq <= S::OwnSeventhFirst + 7; ++sq) marks[sq] |= CarefulMark;
}

// No check and a plain move, by the marks alone.
template <class S> bool SurelyQuiet(const KingLines& lines, uint8_t piece, uint8_t from, uint8_t to) {
    assert(piece >= S::Pawn && piece <= S::King);
    return ((lines.Marks[to] & MoverMarks[piece - S::Pawn]) | (lines.Marks[from] & UncoveringMark)) == 0;
}

// Whether a plain move gives check while no term of the count on the enemy king is set: the move
// can set only the step term of its target and the rays through its two squares. The ray through
// the target needs a slider of the line's kind and nothing between; the ray through the source
// opens when the source is the line's first square, a slider is behind it and the target is off
// the line. Same answer as the count after the move, without touching the board.
template <class S>
bool PlainMoveGivesCheck(const KingLines& lines, uint8_t king, uint8_t piece, uint8_t from, uint8_t to) {
    if (S::StepTerm(king, to, piece) != 0) return true;
    const int toLine = Lines.Dir[king][to], fromLine = Lines.Dir[king][from];
    if (fromLine != 0 && fromLine != toLine && lines.First[fromLine + 11] == from &&
        lines.Uncovers[fromLine + 11])
        return true;
    if (toLine == 0) return false;
    const uint8_t* kind = IsStraightStep(toLine) ? S::QueenOrRook() : S::QueenOrBishop();
    if (kind[piece] == 0) return false;
    const int first = lines.First[toLine + 11];
    return first == from || (toLine > 0 ? to <= first : to >= first);
}

// The full test: the move made, the count on the enemy king, the move taken back.
template <class S> bool MadeMoveGivesCheck(uint8_t index, uint8_t ply) {
    MakeMove(index, ply);
    const bool check = S::GivesCheck(ply);
    UnmakeMove(index, ply);
    return check;
}

// The first entry from i to k that SurelyQuiet does not clear, k + 1 when it clears them all.
template <class S>
int SkipSurelyQuiet(const KingLines& lines, const uint8_t* from, const uint8_t* to, int i, int k) {
    const uint8_t* b = G.SearchBoard;
    const uint8_t* marks = lines.Marks;
    // Without an Uncovering mark on the board only the targets' marks count.
    if (!lines.AnyUncovers) {
        for (; i <= k; ++i) {
            const uint8_t f = from[i];
            if (marks[to[i]] & MoverMarksOf.OfCode[b[f]]) break;
            assert(SurelyQuiet<S>(lines, b[f], f, to[i]));
            assert(IsPlainMove<S>(b[f], f, to[i]));
            assert(!MadeMoveGivesCheck<S>(uint8_t(i), G.Ply));
        }
    }
    for (; i <= k; ++i) {
        const uint8_t f = from[i];
        if ((marks[to[i]] & MoverMarksOf.OfCode[b[f]]) | (marks[f] & UncoveringMark)) break;
        assert(SurelyQuiet<S>(lines, b[f], f, to[i]));
        assert(IsPlainMove<S>(b[f], f, to[i]));
        assert(!MadeMoveGivesCheck<S>(uint8_t(i), G.Ply));
    }
    assert(i > k || !SurelyQuiet<S>(lines, b[from[i]], from[i], to[i]));
    return i;
}

template <class S> void Checks(uint8_t mode) {
    const uint8_t p = G.Ply;
    SaveBoardAtPly(p);
    Sr.SnapshotPending = 0;
    const uint8_t lastTo = G.MoveTo[p - 1][G.CurrentMoveIndex[p - 1]];
    int last = S::Generate(p, lastTo);
    G.LastMoveIndex[p] = NoMoves;
    if (G.GeneratedCount == 0) return;
    const int k = G.GeneratedCount - 1;
    if (last == NoMoves) last = -1;

    uint8_t* from = G.MoveFrom[p];
    uint8_t* to = G.MoveTo[p];
    const uint8_t king = S::EnemyKing(p);
    const bool unattacked = !S::GivesCheck(p);
    KingLines lines;
    if (unattacked) ReadKingLines<S>(king, p, mode, lines);
    const int firstTried = last + 1;
    for (int i = firstTried; i <= k; ++i) {
        if (unattacked) {
            // The moves that the marks clear stay out without a closer look.
            i = SkipSurelyQuiet<S>(lines, from, to, i, k);
            if (i > k) break;
        }
        const uint8_t f = from[i], t = to[i];
        const uint8_t piece = G.SearchBoard[f];
        bool stays, promotionStep;
        if (unattacked && IsPlainMove<S>(piece, f, t)) {
            stays = PlainMoveGivesCheck<S>(lines, king, piece, f, t);
            assert(stays == MadeMoveGivesCheck<S>(uint8_t(i), p));
            promotionStep = piece == S::Pawn; // a plain move puts its own piece on the target
        } else {
            MakeMove(uint8_t(i), p);
            stays = S::GivesCheck(p);
            promotionStep = G.SearchBoard[t] == S::Pawn;
            UnmakeMove(uint8_t(i), p);
        }
        if (!stays && mode == 1)
            stays = t >= S::OwnSeventhFirst && t <= S::OwnSeventhFirst + 7 && promotionStep;
        if (stays) {
            ++last;
            from[last] = f;
            to[last] = t;
        }
    }
    // The king squares of the next ply as the make of the last move tried would leave them (the
    // moves made left them so themselves). Entry k still holds that move: kept moves go to `last`.
    if (k >= firstTried) {
        const uint8_t f = from[k], t = to[k], piece = G.SearchBoard[f];
        if (unattacked && IsPlainMove<S>(piece, f, t)) {
            G.KingSquareA[p + 1] = piece == KingA ? t : G.KingSquareA[p];
            G.KingSquareB[p + 1] = piece == KingB ? t : G.KingSquareB[p];
        }
    }
    if (last != -1) G.LastMoveIndex[p] = uint8_t(last);

    const SquarePair hash = G.HashMove;
    if (last >= 1 && hash.From != hash.To) {
        for (int i = 1; i <= last; ++i)
            if (from[i] == hash.From && to[i] == hash.To) {
                MoveEntryForward(from, to, i, 0);
                break;
            }
    }
}

template <class S> uint8_t CountLegal() {
    const uint8_t p = G.Ply;
    SaveBoardAtPly(p);
    Sr.SnapshotPending = 0;
    const uint8_t last = G.LastMoveIndex[p];
    if (last == NoMoves) return 0;
    uint8_t n = 0;
    for (int i = 0; i <= last && n < 2; ++i) {
        MakeMove(uint8_t(i), p);
        if (!S::LeavesOwnKingAttacked(p)) ++n;
        UnmakeMove(uint8_t(i), p);
    }
    return n;
}

} // namespace

uint8_t GenerateSideACapturesOnSquare(uint8_t square, uint8_t ply) {
    return CapturesOnSquare<TacticsA>(square, ply);
}
uint8_t GenerateSideBCapturesOnSquare(uint8_t square, uint8_t ply) {
    return CapturesOnSquare<TacticsB>(square, ply);
}

uint8_t GenerateSideACaptures(uint8_t ply, uint8_t square) {
    return Captures<TacticsA>(ply, square);
}
uint8_t GenerateSideBCaptures(uint8_t ply, uint8_t square) {
    return Captures<TacticsB>(ply, square);
}

void GenerateSideAChecks(uint8_t mode) {
    Checks<TacticsA>(mode);
}
void GenerateSideBChecks(uint8_t mode) {
    Checks<TacticsB>(mode);
}

uint8_t CountSideALegalMoves() {
    return CountLegal<TacticsA>();
}
uint8_t CountSideBLegalMoves() {
    return CountLegal<TacticsB>();
}
