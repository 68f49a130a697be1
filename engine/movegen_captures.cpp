#include "engine/movegen_captures.h"

#include <bit>

#include "engine/movelist_edit.h"
#include "engine/search_margins.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

struct CaptureSideA {
    static constexpr bool IsA = true;
    static constexpr uint8_t Pawn = PawnA, Queen = QueenA;
    static constexpr int SeventhRowFirst = 81; // a pawn here can promote next move
    static const uint8_t* Enemies() { return PT.IsSideBPiece; }
    static bool Promotes(int to) { return to > 90; }
};

struct CaptureSideB {
    static constexpr bool IsA = false;
    static constexpr uint8_t Pawn = PawnB, Queen = QueenB;
    static constexpr int SeventhRowFirst = 31;
    static const uint8_t* Enemies() { return PT.IsSideAPiece; }
    static bool Promotes(int to) { return to < 29; }
};

template <class S> uint8_t OrderCaptureList(uint8_t ply, uint8_t square, int last, const uint64_t* captures) {
    const uint8_t* b = G.SearchBoard;
    uint8_t* from = G.MoveFrom[ply];
    uint8_t* to = G.MoveTo[ply];
    const uint8_t* enemies = S::Enemies();
    const int f = Cfg.SpeculativeFactor;

    // 1. Margins from the node's running bound; the capture value counts fully here.
    const int bound = Sr.SearchBounds[ply + 2];
    const int extra =
        G.PiecesOnBoard > Margins.FewPieces ? Margins.RecaptureMarginExtra : Margins.RecaptureMarginFewExtra;
    const int wide = Margins.RecaptureMarginFactor * f + extra;
    const int narrow = Margins.CaptureMarginFactor * f;
    const int margin1 = S::IsA ? bound - narrow : bound + narrow;
    const int margin2 = S::IsA ? bound - wide : bound + wide;
    const int score = Sr.BestScore[ply];
    auto keepVictim = [&](uint8_t target, int victim) {
        int v = score - victim;
        if (S::IsA) return v > margin1 || (target == square && v > margin2);
        return v < margin1 || (target == square && v < margin2);
    };
    auto keepCapture = [&](uint8_t target) { return keepVictim(target, PT.PieceValue[b[target]]); };
    auto keep = [&](uint8_t target) { return enemies[b[target]] && keepCapture(target); };
    auto value = [&](int i) { return PT.PieceValueTenth[b[from[i]]] + PT.PieceValue[b[to[i]]]; };
    // The capture values of the kept entries, in the order they take at the front.
    int values[MaxListMoves];
    bool valued = false;

    // 2./3. The kept captures to the front, in the way the full list brings its captures forward;
    // with the captures' bits only the captures are valued (same places).
    auto keptForward = [&](uint8_t* f, uint8_t* t) {
        int n = 0, j = 0;
        for (int i = 0; i <= last; ++i) {
            if (!keep(t[i])) continue;
            ++n;
            while (keep(t[j]) && j != last) ++j;
            if (i > j) {
                ExchangeMoves(f, t, i, j);
                ++j;
            }
        }
        return n;
    };
    int kept;
    if (captures != nullptr && last < 64) {
        // The kept captures keep their order at the front: each is valued here, its victim read once.
        uint64_t marked = 0;
        int n = 0;
        for (uint64_t c = *captures; c; c &= c - 1) {
            const int i = std::countr_zero(c);
            assert(enemies[b[to[i]]]);
            const int victim = PT.PieceValue[b[to[i]]];
            if (keepVictim(to[i], victim)) {
                marked |= 1ull << i;
                values[n++] = PT.PieceValueTenth[b[from[i]]] + victim;
            }
        }
        valued = true;
#ifndef NDEBUG
        for (int i = 0; i <= last; ++i) assert(bool(*captures >> i & 1) == bool(enemies[b[to[i]]]));
        uint8_t f0[64], t0[64];
        std::memcpy(f0, from, 64);
        std::memcpy(t0, to, 64);
        const int byEntry = keptForward(f0, t0);
#endif
        kept = BringMarkedForward(from, to, last, marked);
        assert(kept == byEntry && std::memcmp(f0, from, size_t(last) + 1) == 0 &&
               std::memcmp(t0, to, size_t(last) + 1) == 0);
    } else {
        kept = keptForward(from, to);
    }

    // 4. Sort by capture value (attacker a tenth, victim fully), count the good ones, and put the
    // captures onto the last move's square first among the others.
    if (kept > 1) {
        auto before = [](int a, int c) { return S::IsA ? a < c : a > c; };
        // The values read once, travelling with their entries: the same compares.
        if (!valued)
            for (int i = 0; i < kept; ++i) values[i] = value(i);
#ifndef NDEBUG
        for (int i = 0; i < kept; ++i) assert(values[i] == value(i));
#endif
        for (int k = 0; k + 1 < kept; ++k) {
            int atK = values[k]; // the value at k, kept while it stays there
            for (int m = k + 1; m < kept; ++m) {
                const int v = values[m];
                if (before(v, atK)) {
                    ExchangeMoves(from, to, k, m);
                    values[m] = atK;
                    values[k] = v;
                    atK = v;
                }
            }
        }
#ifndef NDEBUG
        for (int i = 0; i < kept; ++i) assert(values[i] == value(i));
#endif
        int good = 0;
        auto isGood = [](int v) {
            return S::IsA ? v < -Margins.GoodCaptureValue : v > Margins.GoodCaptureValue;
        };
        while (good < kept && isGood(values[good])) ++good;
        if (kept - good >= 2 && G.NullMoveFlag[ply - 1] != 1) {
            int next = good;
            for (int i = good; i < kept; ++i)
                if (to[i] == square) MoveEntryForward(from, to, i, next++);
        }
    }

    // 5. Queen promotions behind the captures; no under-promotions in this mode.
    const bool promoting = RowHoldsCode(b + S::SeventhRowFirst, S::Pawn);
    if (promoting) {
        for (int i = kept; i <= last; ++i)
            if (b[from[i]] == S::Pawn && S::Promotes(to[i])) ExchangeMoves(from, to, i, kept++);
        uint8_t* promotion = G.MovePromotion[ply];
        for (int i = 0; i <= last; ++i) promotion[i] = S::Queen;
    }

    return kept == 0 ? NoMoves : uint8_t(kept - 1);
}

} // namespace

uint8_t OrderSideACaptureList(uint8_t ply, uint8_t square, int last, const uint64_t* captures) {
    return OrderCaptureList<CaptureSideA>(ply, square, last, captures);
}

uint8_t OrderSideBCaptureList(uint8_t ply, uint8_t square, int last, const uint64_t* captures) {
    return OrderCaptureList<CaptureSideB>(ply, square, last, captures);
}
