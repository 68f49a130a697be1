#include "engine/selective.h"

#include <cassert>
#include <cstring>

#include "engine/board.h"
#include "engine/evaluate.h"
#include "engine/evaluate_board.h"
#include "engine/movegen.h"
#include "engine/node.h"
#include "engine/scores.h"
#include "engine/search_rules.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "engine/tactical.h"

namespace {

inline bool IsSideANode(uint8_t p) {
    return (p & 1) != 0;
}

inline int16_t StartScore(uint8_t p) {
    return IsSideANode(p) ? -Scores.StartScore : Scores.StartScore;
}

// Better for the side to move at ply p.
inline bool Better(uint8_t p, int a, int b) {
    return IsSideANode(p) ? a > b : a < b;
}
// a reaches b for the side to move (the cut-off test).
inline bool Reaches(uint8_t p, int a, int b) {
    return IsSideANode(p) ? a >= b : a <= b;
}

inline uint8_t MoverInCheck(uint8_t p) {
    return IsSideANode(p) ? G.InCheckA[p] : G.InCheckB[p];
}

// c(p): the extension credit in whole plies.
inline int Credit(uint8_t p) {
    return ExtensionCredit(p);
}

// Pawns of the opponent on the opponent's seventh row of SearchBoard.
int OpponentPawnsOnSeventh(uint8_t p) {
    const bool sideA = IsSideANode(p);
    const int first = sideA ? 31 : 81;
    const uint8_t pawn = sideA ? PawnB : PawnA;
    // The row as one word, counted by bytes (the same count as square by square): after the xor a
    // byte is 0 exactly where the pawn stands, and the marked bytes are the others.
    constexpr uint64_t Ones = 0x0101010101010101ull, High = Ones * 0x80, Low7 = ~High;
    uint64_t word;
    std::memcpy(&word, G.SearchBoard + first, 8);
    const uint64_t x = word ^ (Ones * pawn);
    const int count = 8 - CountMarkedBytes((((x & Low7) + Low7) | x) & High);
#ifndef NDEBUG
    int bySquare = 0;
    for (int s = first; s < first + 8; ++s) bySquare += G.SearchBoard[s] == pawn;
    assert(bySquare == count);
#endif
    return count;
}

// Points of the side to move's knights, bishops, rooks and queens on SearchBoard: the counts of
// each code times its points, as the sum over the squares (the borders have none).
int MoverPoints(uint8_t p) {
    UpdateEvalBoard();
    return SumOverSquares(IsSideANode(p) ? PT.PiecePointsA : PT.PiecePointsB);
}

// The most recent null move was made by the opponent of the side to move at ply p.
inline bool NullMoveByOpponent(uint8_t p) {
    return IsSideANode(p) ? (Sr.NullMovePly & 1) == 0 : (Sr.NullMovePly & 1) != 0;
}

void GenerateChecks(uint8_t p, uint8_t mode) {
    if (IsSideANode(p))
        GenerateSideAChecks(mode);
    else
        GenerateSideBChecks(mode);
}

// Target square of the parent's current move (after a null move, of its first listed move).
inline uint8_t ParentTarget(uint8_t p) {
    return G.MoveTo[p - 1][G.CurrentMoveIndex[p - 1]];
}

// Rule Q5: recaptures on the square of the last move.
void GenerateRecaptures(uint8_t p) {
    const uint8_t t = ParentTarget(p);
    const int v = PT.PieceValue[G.SearchBoard[t]];
    const int b = Sr.SearchBounds[p + 2];
    const int margin = SearchConsts.RecaptureFactor * Cfg.SpeculativeFactor;
    const int best = Sr.BestScore[p];
    const uint8_t* board = G.SearchBoard;
    if (Rules.DirectRecaptures) {
        // The earlier builds: the list stays empty when even the capture cannot reach the bound.
        const int reach = Rules.OnSquareBoundFactor * Cfg.SpeculativeFactor;
        const bool hopeless = IsSideANode(p) ? best - v < b - reach : best - v > b + reach;
        const uint8_t last =
            IsSideANode(p) ? GenerateSideACapturesOnSquare(t, p) : GenerateSideBCapturesOnSquare(t, p);
        G.LastMoveIndex[p] = hopeless ? NoMoves : last;
        return;
    }
    if (IsSideANode(p)) {
        const int promotionGain = PT.PieceValue[QueenA] - PT.PieceValue[PawnA];
        if (best - v > b - margin || (t >= 91 && (board[t - 9] == PawnA || board[t - 11] == PawnA) &&
                                      best + promotionGain - v > b - margin))
            G.LastMoveIndex[p] = GenerateSideACapturesOnSquare(t, p);
    } else {
        const int promotionGain = PT.PieceValue[QueenB] - PT.PieceValue[PawnB];
        if (best - v < b + margin || (t <= 28 && (board[t + 9] == PawnB || board[t + 11] == PawnB) &&
                                      best + promotionGain - v < b + margin))
            G.LastMoveIndex[p] = GenerateSideBCapturesOnSquare(t, p);
    }
}

// Rule Q1: the first quiescence ply becomes full width in check or under a promotion threat.
// Returns true when it did.
bool ApplyFirstQuiescencePly(uint8_t p) {
    if (p != Sr.Horizon + 1 || G.QuiescenceCheckFlag[p - 2] != 0 || Cfg.StrengthLevel == 3) return false;
    const uint8_t check = CountAttacksOnMoverKing(p);
    if (IsSideANode(p))
        G.InCheckA[p] = check;
    else
        G.InCheckB[p] = check;
    int threat = check;
    if (threat == 0 && Sr.Horizon == Sr.BaseHorizon + Credit(p)) {
        const int pawns = OpponentPawnsOnSeventh(p);
        const uint8_t atRoot = IsSideANode(p) ? Sr.RootPawnOnSeventhB : Sr.RootPawnOnSeventhA;
        if (pawns > 1 || (pawns == 1 && atRoot == 0)) threat = 1;
    }
    if (threat == 0) return false;
    ComputeNodeHash(p);
    Sr.Horizon = p;
    if (IsRepeatedNode(p)) {
        Sr.HashNoNullHint = 0;
        return true;
    }
    if (check != 0) Sr.ExtensionEighths[p] += Rules.CheckCredit;
    if (ProbeNode(p)) return true;
    GenerateNodeMoves(p);
    ApplyExtensions(p);
    return true;
}

// Rule Q2: all evasions after a check against a null move. Returns true when it applied.
bool ApplyQuiescenceEvasions(uint8_t p) {
    if (G.QuiescenceCheckFlag[p - 1] != 1) return false;
    const uint8_t check = CountAttacksOnMoverKing(p);
    if (check == 0) return false;
    // The generator offers castling only while this flag is clear.
    if (IsSideANode(p))
        G.InCheckA[p] = check;
    else
        G.InCheckB[p] = check;
    ComputeNodeHash(p);
    Sr.Horizon = p;
    Sr.NodeRepetitions = 0;
    if (ProbeNode(p)) return true;
    const bool sideA = IsSideANode(p);
    const uint8_t last = sideA ? GenerateSideAMoves(p, 0) : GenerateSideBMoves(p, 0);
    G.LastMoveIndex[p] = last;
    if (last == NoMoves) Sr.BestScore[p] = sideA ? p - SearchConsts.MatedBase : SearchConsts.MateWinBase - p;
    return true;
}

// Rule Q3a: only recaptures on the last move's square this deep.
bool RecapturesOnly(uint8_t p) {
    const int d = Sr.IterationDepth, h = Sr.Horizon;
    const bool deep = p >= d + 5 && p >= h + 4;
    switch (Rules.RecaptureRule) {
    case 1: return deep || p >= h + 5 || Cfg.StrengthLevel == 3;
    case 2: return deep || Cfg.StrengthLevel == 3;
    case 3: return deep;
    default: return (p >= h + 3 && p >= Sr.BaseHorizon + 4 + Credit(p)) || Cfg.StrengthLevel == 3;
    }
}

// Rule Q3b: checks against a null move of the opponent.
bool ChecksAgainstNullMove(uint8_t p) {
    if (p > Sr.IterationDepth || p > Sr.Horizon + 2 || !NullMoveByOpponent(p)) return false;
    switch (Rules.NullCheckRule) {
    case 1: return G.NullMoveFlag[Sr.NullMovePly] != 2 || p <= Sr.BaseHorizon + 2;
    case 2: return Sr.BaseHorizon != Sr.IterationDepth;
    default: return G.NullMoveFlag[Sr.NullMovePly] != 2 || p <= Sr.BaseHorizon + 2 + Credit(p);
    }
}

// Rule Q3: stand pat, then recaptures, checks against a null move, or captures.
void ApplyOrdinaryQuiescence(uint8_t p) {
    Sr.BestScore[p] = EvaluateAtNode(p);
    G.LastMoveIndex[p] = NoMoves;
    if (Reaches(p, Sr.BestScore[p], Sr.SearchBounds[p + 1])) return;
    if (Better(p, Sr.BestScore[p], Sr.SearchBounds[p + 2])) Sr.SearchBounds[p + 2] = Sr.BestScore[p];

    if (RecapturesOnly(p)) {
        GenerateRecaptures(p);
    } else if (ChecksAgainstNullMove(p)) {
        // Rule Q4: checks against a null move.
        ComputeNodeHash(p);
        Sr.NodeRepetitions = 0;
        G.QuiescenceCheckFlag[p] = 1;
        if (ProbeNode(p)) return;
        GenerateChecks(p, 0);
    } else if (Rules.CapturesFromMoveGenerator) {
        const uint8_t t = ParentTarget(p);
        G.LastMoveIndex[p] = IsSideANode(p) ? GenerateSideAMoves(p, t) : GenerateSideBMoves(p, t);
    } else {
        const uint8_t t = ParentTarget(p);
        G.LastMoveIndex[p] = IsSideANode(p) ? GenerateSideACaptures(p, t) : GenerateSideBCaptures(p, t);
    }
}

} // namespace

bool ApplyChecksPly(uint8_t p) {
    if (Rules.ChecksPly == 2) return false; // 1.8 has no checks ply
    // Both rules want the horizon and no check; the common node leaves here, before the credit.
    if (p != Sr.Horizon || MoverInCheck(p) != 0) return false;
    const int credit = Credit(p);
    if (Rules.ChecksPly == 1) {
        // 2.1 and 2.0: only beyond an extension, and without the seventh-row exemption.
        if (p <= Sr.BaseHorizon + credit) return false;
    } else if (p < Sr.BaseHorizon + credit || OpponentPawnsOnSeventh(p) != 0) {
        return false;
    }
    Sr.BestScore[p] = EvaluateAtNode(p);
    G.LastMoveIndex[p] = NoMoves;
    if (Reaches(p, Sr.BestScore[p], Sr.SearchBounds[p + 1])) return true;
    if (Better(p, Sr.BestScore[p], Sr.SearchBounds[p + 2])) Sr.SearchBounds[p + 2] = Sr.BestScore[p];
    GenerateChecks(p, Rules.ChecksPly == 0 && p == Sr.BaseHorizon + credit ? 1 : 0);
    return true;
}

// The earlier builds' check extension: inside the nominal depth every check; beyond it a single
// reply always, two or more only once on a path.
static void ApplyOldCheckExtension(uint8_t p, int credit) {
    const uint8_t d = Sr.IterationDepth;
    int replies = 1;
    if (p >= d || p > Sr.BaseHorizon)
        replies = IsSideANode(p) ? CountSideALegalMoves() : CountSideBLegalMoves();
    if (replies == 1 && p < d + SearchConsts.SingleReplyRange) {
        Sr.Horizon = p + 1;
        G.ExtensionFlag[p] = 1;
    } else if (replies == 2 && Sr.CheckExtensionCount[p] < Sr.BothSidesHavePieces &&
               (!Rules.CheckExtensionDepthCap || p < d + 2 + credit)) {
        Sr.CheckExtensionCount[p] += 1;
        Sr.Horizon = p + 1;
        G.ExtensionFlag[p] = 1;
    }
}

void ApplyNullMove(uint8_t p) {
    const bool sideA = IsSideANode(p);
    const int bound = Sr.SearchBounds[p + 1];
    if (p >= Sr.BaseHorizon || Sr.BaseHorizon != Sr.IterationDepth) return;
    if (G.LastMoveIndex[p] == NoMoves) return;
    if ((sideA ? Sr.NoNullMoveA : Sr.NoNullMoveB) != 0) return;
    if (sideA ? bound >= Rules.NullMateBand : bound <= -Rules.NullMateBand) return;
    if (MoverInCheck(p) != 0 || Sr.HashNoNullHint != 0) return;
    if (MoverPoints(p) <= 4) return;
    const int e = EvaluateAtNode(p);
    if (!Better(p, e, bound)) return;

    Sr.SearchBounds[p + 2] = static_cast<int16_t>(sideA ? bound - 1 : bound + 1);
    Sr.SavedLastMoveIndex[p] = G.LastMoveIndex[p];
    G.LastMoveIndex[p] = 0;
    int horizon = Sr.IterationDepth - 1;
    if (p < Sr.BaseHorizon - 1) horizon -= 1;
    const int lead = SearchConsts.NullExtraReductionFactor * Cfg.SpeculativeFactor + Rules.NullLeadExtra;
    if (p + 3 < Sr.BaseHorizon && (sideA ? e > bound + lead : e < bound - lead)) horizon -= 1;
    Sr.Horizon = static_cast<uint8_t>(horizon);
    G.NullMoveFlag[p] = 1;
    Sr.BaseHorizon = Sr.Horizon;
    Sr.NullMovePly = p;
}

void ApplyExtensions(uint8_t p) {
    if (p != Sr.Horizon || G.LastMoveIndex[p] == NoMoves || Cfg.StrengthLevel == 3) return;
    const bool sideA = IsSideANode(p);
    const int credit = Credit(p);
    if (Sr.Horizon < Sr.BaseHorizon + ExtensionCreditForTest(p) &&
        (!Rules.CappedCredit || p < Sr.IterationDepth + SearchConsts.SingleReplyRange)) {
        G.ExtensionFlag[p] = 1;
        Sr.Horizon = p + 1;
    }
    if (G.ExtensionFlag[p] != 0 || MoverInCheck(p) == 0) return;
    G.ExtensionFlag[p] = 1;
    if (Sr.IterationDepth > Sr.BaseHorizon && NullMoveByOpponent(p)) G.ExtensionFlag[p] = 0;
    if (G.ExtensionFlag[p] == 1 && Sr.NodeRepetitions > 0 && Better(p, 0, EvaluateAtNode(p)))
        G.ExtensionFlag[p] = 0;
    if (G.ExtensionFlag[p] != 1) return;
    G.ExtensionFlag[p] = 0;
    if (Rules.OldCheckExtension) {
        ApplyOldCheckExtension(p, credit);
        return;
    }
    if (p < Sr.BaseHorizon + 1 + credit && Sr.BothSidesHavePieces == 1) {
        Sr.Horizon = p + 1;
        G.ExtensionFlag[p] = 1;
    } else if (p < Sr.IterationDepth + SearchConsts.SingleReplyRange &&
               (sideA ? CountSideALegalMoves() : CountSideBLegalMoves()) == 1) {
        Sr.Horizon = p + 1;
        G.ExtensionFlag[p] = 1;
    }
}

void ApplyMaterialCutoff(uint8_t p) {
    if (Rules.MaterialCutoff == 2) return; // not in 1.8
    const bool old = Rules.MaterialCutoff == 1;
    if (p != (old ? Sr.Horizon : Sr.BaseHorizon + Credit(p) - 1) || G.LastMoveIndex[p] == NoMoves ||
        MoverInCheck(p) != 0)
        return;
    if (G.NullMoveFlag[p] != 0 || (!old && G.NullMoveFlag[p - 1] != 0) || Cfg.NullMoveAllowed != 1) return;
    if (Sr.BaseHorizon != Sr.IterationDepth && G.NullMoveFlag[Sr.NullMovePly] == 2) return;
    if (OpponentPawnsOnSeventh(p) != 0) return;
    const int s = Cfg.SpeculativeFactor;
    const int g = SearchConsts.MaterialCutFactor * s +
                  (G.PiecesOnBoard < 7 ? SearchConsts.MaterialCutFewExtra : SearchConsts.MaterialCutExtra);
    const int m = ComputeMaterialBalance();
    if (IsSideANode(p) ? m - g > Sr.SearchBounds[p + 1] : m + g < Sr.SearchBounds[p + 1]) {
        Sr.BestScore[p] = static_cast<int16_t>(m);
        G.LastMoveIndex[p] = NoMoves;
    }
}

void EnterQuiescenceNode(uint8_t p) {
    const bool converted = ApplyFirstQuiescencePly(p);
    const bool evasions = ApplyQuiescenceEvasions(p);
    if (!converted && !evasions) ApplyOrdinaryQuiescence(p);
}

bool FinishNullMovePhase(uint8_t p) {
    const bool sideA = IsSideANode(p);
    const int16_t bound = Sr.SearchBounds[p + 1];
    const int16_t justInside = static_cast<int16_t>(sideA ? bound - 1 : bound + 1);
    const uint8_t depth = Sr.IterationDepth;
    auto noMove = [p] {
        Sr.BestMoveFrom[p] = DeadSquare;
        Sr.BestMoveTo[p] = DeadSquare;
    };

    if (G.NullMoveFlag[p] == 1) {
        const bool failed = !Reaches(p, Sr.BestScore[p], bound);
        if (p + Rules.VerificationPlies < depth) {
            G.LastMoveIndex[p] = Sr.SavedLastMoveIndex[p];
            Sr.LegalMovesLeft[p] = G.LastMoveIndex[p];
            noMove();
            G.NullMoveFlag[p] = 2;
            G.CurrentMoveIndex[p] = 0;
            Sr.Horizon = Sr.BaseHorizon = depth - SearchConsts.VerificationReduction;
            Sr.SearchBounds[p + 2] = justInside;
            Sr.BestScore[p] = StartScore(p);
            if (failed) {
                Sr.SearchBounds[p + 2] = Sr.SearchBounds[p];
                Sr.Horizon = Sr.BaseHorizon = depth;
                G.NullMoveFlag[p] = 0;
            }
            return true;
        }
        Sr.BestScore[p] = bound;
        noMove();
        G.NullMoveFlag[p] = 0;
        Sr.Horizon = Sr.BaseHorizon = depth;
        if (!failed) return false;
        G.LastMoveIndex[p] = Sr.SavedLastMoveIndex[p];
        Sr.LegalMovesLeft[p] = G.LastMoveIndex[p];
        Sr.BestScore[p] = StartScore(p);
        G.CurrentMoveIndex[p] = 0;
        Sr.SearchBounds[p + 2] = Sr.SearchBounds[p];
        return true;
    }

    // The verification search has finished.
    if (Sr.LegalMovesLeft[p] < 0) Sr.BestScore[p] = 0;
    const bool failed = !Reaches(p, Sr.BestScore[p], bound);
    Sr.BestScore[p] = bound;
    if (failed) {
        G.CurrentMoveIndex[p] = 0;
        Sr.SearchBounds[p + 2] = Sr.SearchBounds[p];
        Sr.LegalMovesLeft[p] = G.LastMoveIndex[p];
        Sr.BestScore[p] = StartScore(p);
    }
    Sr.Horizon = Sr.BaseHorizon = depth;
    noMove();
    G.NullMoveFlag[p] = 0;
    return failed;
}
