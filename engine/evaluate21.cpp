/*
 * Scores the search board for side A with two lazy exits against Sr.EvalBoundLower ..
 * Sr.EvalBoundUpper: first on material alone, then, under Rules.SecondLazyExit, on the score after
 * the scan and pawn structure. Past them the shared steps run in a fixed order with a local
 * mobility and knight correction, and noise and endgame corrections come last.
 */
#include "engine/evaluate21.h"

#include <cassert>

#include "engine/builds.h"
#include "engine/evaluate.h"
#include "engine/evaluate_board.h"
#include "engine/evaluate_pawns.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

// Taken when at least FewOccupied squares are occupied; fewer take LazyMarginFewExtra instead.
constexpr int32_t LazyMarginBase = 140; // with enough pieces on the board

#ifndef NDEBUG
int32_t OccupiedSquares() {
    int32_t occupied = 0;
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) occupied += PT.IsOccupied[G.SearchBoard[MailboxOf(r, f)]];
    return occupied;
}
#endif

int16_t FinalValue(int32_t material, int32_t positional, int32_t factor) {
    const int32_t total = material + positional * factor;
    return total == 0 ? int16_t(-1) : int16_t(total);
}

// Squares passed along a ray, plus 2 when it ends on a piece of the other side.
int Walk(const uint8_t* b, int square, int step, const uint8_t* enemy) {
    int n = 0;
    int t = square + step;
    // The walk ends only on a square not holding EmptySquare: three empty squares then an enemy
    // piece give 3 + 2 = 5.
    while (b[t] == EmptySquare) {
        ++n;
        t += step;
    }
    return n + 2 * enemy[b[t]];
}

// Each knight's target sum halved on its own, rook rows counted like files, no cross sum.
void EvaluateOldMobility(EvalScan& e) {
    static constexpr int KnightSteps[8] = {-21, -19, -12, -8, 8, 12, 19, 21};
    const uint8_t* b = G.SearchBoard;
    int32_t mobility = e.Mobility;
    for (int i = 0; i < e.KnightCountA; ++i) {
        int sum = 0;
        for (int step : KnightSteps) sum += PT.MoveKindA[b[e.KnightsA[i] + step]];
        // Halving each knight on its own truncates: two knights with sums of 3 give 1 + 1 = 2, not
        // 3.
        mobility += sum / 2;
    }
    for (int i = 0; i < e.KnightCountB; ++i) {
        int sum = 0;
        for (int step : KnightSteps) sum += PT.MoveKindB[b[e.KnightsB[i] + step]];
        mobility -= sum / 2;
    }
    // Every bishop and rook in the lists counts, not only the first two.
    for (int i = 0; i < e.BishopCountA; ++i)
        for (int step : {11, 9, -11, -9}) mobility += Walk(b, e.BishopsA[i], step, PT.IsSideBPiece);
    for (int i = 0; i < e.BishopCountB; ++i)
        for (int step : {11, 9, -11, -9}) mobility -= Walk(b, e.BishopsB[i], step, PT.IsSideAPiece);
    for (int i = 0; i < e.RookCountA; ++i)
        for (int step : {10, -10, 1, -1}) mobility += Walk(b, e.RooksA[i], step, PT.IsSideBPiece);
    for (int i = 0; i < e.RookCountB; ++i)
        for (int step : {10, -10, 1, -1}) mobility -= Walk(b, e.RooksB[i], step, PT.IsSideAPiece);
    // The sum goes into Material already scaled: mobility 7 at factor 3 adds 21 / 2 = 10;
    // e.Mobility itself is unchanged.
    e.Material += (mobility * e.Factor) / 2;
}

// The knight squares that 2.4 builds into its table, corrected here.
void CorrectKnights(EvalScan& e) {
    auto value = [](int row, int file) {
        if (row == 2 && (file == 2 || file == 5)) return 1;
        if (row == 2 && (file == 0 || file == 7)) return -4;
        if (row == 3 && (file == 0 || file == 7)) return -5;
        return 0;
    };
    for (int i = 0; i < e.KnightCountA; ++i)
        e.Positional += value(RowOf(e.KnightsA[i]), FileOf(e.KnightsA[i]));
    // Side B's rows are mirrored by 7 - row, so both sides share the table.
    for (int i = 0; i < e.KnightCountB; ++i)
        e.Positional -= value(7 - RowOf(e.KnightsB[i]), FileOf(e.KnightsB[i]));
}

} // namespace

int16_t EvaluatePosition21() {
    const int32_t factor = Cfg.SpeculativeFactor;
    const int32_t lower = Sr.EvalBoundLower, upper = Sr.EvalBoundUpper;

    const int32_t material = ComputeMaterialBalance();   // the contempt is 0 where it is not configured
    const int32_t occupied = 64 - EB.Count[EmptySquare]; // of EB, which the material brought up to date
    assert(occupied == OccupiedSquares());

    // Example: material 500, margin 200 and upper bound 250 give 250 <= 300, so only material is
    // returned.
    int32_t margin = EvalValues.LazyMarginFactor * factor;
    margin += occupied < EvalValues.FewOccupied ? EvalValues.LazyMarginFewExtra : LazyMarginBase;
    if (upper <= material - margin || lower >= material + margin) return FinalValue(material, 0, factor);
    // Strength level 3 takes the reduced evaluation once the material exit has failed.
    if (Cfg.StrengthLevel == 3) return EvalShortPath(int16_t(material));

    EvalScan e;
    e.Material = material;
    e.Factor = factor;
    e.Occupied = occupied;
    ScanSearchBoard(e);
    EvaluatePawnStructure(e);

    // Skipped when fewer than FewOccupied squares are occupied; its margin scales with the factor
    // alone.
    if (Rules.SecondLazyExit == 1 && occupied >= EvalValues.FewOccupied) {
        const int32_t s = RunningScore(e);
        const int32_t margin2 = EvalValues.SecondLazyFactor * factor;
        if (upper <= s - margin2 || lower >= s + margin2) return FinalValue(e.Material, e.Positional, factor);
    }

    EvaluateOldMobility(e);
    EvaluateRooks(e);
    if (e.PointsA > 8 && e.PointsB > 8) {
        EvaluateDevelopment(e);
        CorrectKnights(e);
    }
    EvaluateKingSafety(e);
    EvaluateTrade(e);
    // The noise goes into Material, so the factor does not scale it.
    if (Cfg.VaryMoves == 1) e.Material += e.Noise;

    if (e.CountA + e.CountB < EvalValues.EndgameUnits) EvaluateEndgame(e);
    return FinalValue(e.Material, e.Positional, factor);
}
