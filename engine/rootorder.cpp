/*
 * Scores each move of the current ply's list by a one-move look-ahead on scratch plies 58 and 57,
 * then sorts the list best first and keeps Sr.MoveScores in the same order. A capture is scored by
 * its place in the list. A quiet move is scored by the evaluation after the move, corrected for a
 * capturable piece and for a check. The hash move and the two remembered moves override both kinds
 * of score. Side B's scores are negated, so its best move has the lowest score.
 */
#include "engine/rootorder.h"

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/builds.h"
#include "engine/evaluate.h"
#include "engine/makemove.h"
#include "engine/scores.h"
#include "engine/search_margins.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "engine/tactical.h"

#include <utility>

namespace {

// Scratch plies of the look-ahead: 58 makes the moves, 57 lists the attackers of the target.
constexpr uint8_t LookPly = 58;
constexpr uint8_t AttackersPly = 57;

inline bool IsMove(uint8_t from, uint8_t to, SquarePair m) {
    return from == m.From && to == m.To;
}

// Score of quiet move i for the side to move at ply p (odd: side A).
int ScoreQuietMove(uint8_t i, bool sideA) {
    // 2.0 and 1.8 take the corrections whatever the factor; 1.8 has no capturable correction.
    const int f = Rules.RootOrderRule == 0 ? Cfg.SpeculativeFactor : 1;
    // Rule 2 leaves last at NoMoves, so the capturable block below never runs.
    const bool capturable = Rules.RootOrderRule != 2;
    MakeMove(i, LookPly);
    int s = EvaluatePosition();
    const uint8_t t = G.MoveTo[LookPly][i];
    const int moved = PT.PieceValue[G.SearchBoard[t]];
    const uint8_t* attackers = G.MoveFrom[AttackersPly];
    if (sideA) {
        uint8_t last = capturable ? GenerateSideBCapturesOnSquare(t, AttackersPly) : NoMoves;
        if (last < NoMoves) {
            s -= Margins.RootCapturableFactor * f;
            // c ends as the largest attacker value, but never below -RootCheapestAttackerStart; if
            // moved is 300 and c is -86, the move loses another 214.
            int c = -Margins.RootCheapestAttackerStart;
            for (int k = 0; k <= last; ++k)
                if (PT.PieceValue[G.SearchBoard[attackers[k]]] > c)
                    c = PT.PieceValue[G.SearchBoard[attackers[k]]];
            if (-c < moved) s -= moved + c;
        }
        if (CountAttacksBySideA(G.KingSquareB[LookPly + 1]) != 0) s += Margins.RootCheckFactor * f;
    } else {
        uint8_t last = capturable ? GenerateSideACapturesOnSquare(t, AttackersPly) : NoMoves;
        if (last < NoMoves) {
            // This mirrors side A: c is the smallest attacker value, capped at
            // RootCheapestAttackerStart, and a loss raises the score because side B prefers low
            // scores.
            s += Margins.RootCapturableFactor * f;
            int c = Margins.RootCheapestAttackerStart;
            for (int k = 0; k <= last; ++k)
                if (PT.PieceValue[G.SearchBoard[attackers[k]]] < c)
                    c = PT.PieceValue[G.SearchBoard[attackers[k]]];
            if (c < -moved) s += -moved - c;
        }
        if (CountAttacksBySideB(G.KingSquareA[LookPly + 1]) != 0) s -= Margins.RootCheckFactor * f;
    }
    UnmakeMove(i, LookPly);
    return s;
}

// 1.8: a capture that gives check gains the check bonus too.
int CaptureCheckBonus(uint8_t i, bool sideA) {
    if (Rules.RootOrderRule != 2) return 0;
    MakeMove(i, LookPly);
    const bool check = sideA ? CountAttacksBySideA(G.KingSquareB[LookPly + 1]) != 0
                             : CountAttacksBySideB(G.KingSquareA[LookPly + 1]) != 0;
    UnmakeMove(i, LookPly);
    if (!check) return 0;
    return sideA ? Margins.RootCheckFactor : -Margins.RootCheckFactor;
}

} // namespace

void OrderRootMoves() {
    const uint8_t p = G.Ply;
    const uint8_t last = G.LastMoveIndex[p];
    // Index 0 means a single move, which needs no order; NoMoves means an empty list.
    if (last < 1 || last >= NoMoves) return;
    // The root list is filtered by making each move on the search board; evaluate from the root.
    if (p == 1) CopyGameBoardToSearchBoard();

    const bool sideA = p % 2 == 1;
    // The board is restored at the end, so the look-ahead leaves it as it was found.
    SaveBoardAtPly(LookPly);
    Sr.EvalBoundUpper = Scores.StartScore;
    Sr.EvalBoundLower = -Scores.StartScore;

    uint8_t* from = G.MoveFrom[p];
    uint8_t* to = G.MoveTo[p];
    uint8_t* promotion = G.MovePromotion[p];
    int16_t* score = Sr.MoveScores;
    const uint8_t* enemies = sideA ? PT.IsSideBPiece : PT.IsSideAPiece;
    for (int i = 0; i <= last; ++i) {
        // MakeMove works on the scratch ply, so each move is copied there at the same index along
        // with the ply state, and the king squares are reset so one move's look-ahead does not
        // carry into the next.
        G.MoveFrom[LookPly][i] = from[i];
        G.MoveTo[LookPly][i] = to[i];
        G.MovePromotion[LookPly][i] = promotion[i];
        G.CastlingRights[LookPly] = G.CastlingRights[p];
        G.EnPassantFile[LookPly] = G.EnPassantFile[p];
        G.KingSquareA[LookPly] = G.KingSquareA[LookPly + 1] = G.KingSquareA[p];
        G.KingSquareB[LookPly] = G.KingSquareB[LookPly + 1] = G.KingSquareB[p];

        int s;
        // With 26000 as RootCaptureScore, side A's capture at index 3 scores 25997, so captures
        // keep their generation order.
        if (enemies[G.SearchBoard[to[i]]])
            s = (sideA ? Margins.RootCaptureScore - i : i - Margins.RootCaptureScore) +
                CaptureCheckBonus(uint8_t(i), sideA);
        else
            s = ScoreQuietMove(uint8_t(i), sideA);
        // Preferred moves; a later match wins.
        const int preferred = sideA ? Margins.RootPreferredScore : -Margins.RootPreferredScore;
        const int step = sideA ? 1 : -1;
        // The checks run in this order so the hash move beats remembered move A, which beats B:
        // with 28000, side A gets 28000, 27999 and 27998.
        if (IsMove(from[i], to[i], G.RememberedMovesB[p])) s = preferred - 2 * step;
        if (IsMove(from[i], to[i], G.RememberedMovesA[p])) s = preferred - step;
        if (IsMove(from[i], to[i], G.HashMove)) s = preferred;
        score[i] = int16_t(s);
    }

    // Exchange sort from the back, best first.
    for (int i = last; i >= 1; --i)
        for (int j = i - 1; j >= 0; --j) {
            // For each i, entry i ends holding the worst score of entries 0 to i, so the worst
            // move sinks to the back; the scores move with their moves.
            bool exchange = sideA ? score[j] < score[i] : score[j] > score[i];
            if (!exchange) continue;
            std::swap(from[i], from[j]);
            std::swap(to[i], to[j]);
            std::swap(promotion[i], promotion[j]);
            std::swap(score[i], score[j]);
        }

    RestoreBoardAtPly(LookPly);
}
