/*
 * Drives the search from the root. PrepareSearchRoot resets every ply, builds the legal root list
 * and orders it; SetUpSearchRoot adds the first window and runs the first slice. Each
 * RunSearchSlice runs the node loop, may pause for strength limiting, closes a finished iteration
 * with FinishIteration, recomputes the time limit and decides whether to play.
 * HandleRootImprovement runs when a root child beats the best score: on a fail it widens the
 * aspiration window and repeats the same move, and when fails change direction it recentres the
 * window; otherwise it narrows the window around the new best. Between iterations the root list
 * keeps its order with the best move in front, and the game board is copied back to the search
 * board with plies 0 to 2 saved again.
 */
#include "engine/search.h"

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/builds.h"
#include "engine/clock.h"
#include "engine/evaluate.h"
#include "engine/evaluate18.h"
#include "engine/gameend.h"
#include "engine/hash.h"
#include "engine/log.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/node.h"
#include "engine/output.h"
#include "engine/rootorder.h"
#include "engine/scores.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "engine/thinking.h"
#include "engine/timecontrol.h"
#include "engine/timelimit.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

namespace {

// This is a reference, so every use reads the current Scores.WindowLimit.
const int16_t& Window = Scores.WindowLimit; // the active build's

inline int16_t ClampToWindow(int score) {
    if (score > Window) return Window;
    if (score < -Window) return -Window;
    return static_cast<int16_t>(score);
}

// Plies p and p + 1 become fresh, as at the start of an iteration.
void ResetPly(int p) {
    G.LastMoveIndex[p] = NoMoves;
    G.CurrentMoveIndex[p] = FreshMoveIndex;
    Sr.ChildReturned[p] = 0;
    Sr.LegalMovesLeft[p] = 254;
}

// Castling rights and en-passant file of plies 1 and 2 from the game position.
void CopyRootPlyState() {
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    G.CastlingRights[2] = G.CastlingRights[0];
    G.EnPassantFile[2] = NoEnPassant;
}

// The best root move goes to the front of the root list; the moves before it move one place back.
void MoveBestRootMoveToFront() {
    const int best = Sr.RootBestIndex;
    // A one-move list, or a best move already first, needs nothing; otherwise entries 0 to best
    // shift back one, so a, b, c, d with best 2 becomes c, a, b, d.
    if (G.LastMoveIndex[1] > 0 && best > 0) {
        const uint8_t from = G.MoveFrom[1][best], to = G.MoveTo[1][best],
                      promotion = G.MovePromotion[1][best];
        for (int i = best; i > 0; --i) {
            G.MoveFrom[1][i] = G.MoveFrom[1][i - 1];
            G.MoveTo[1][i] = G.MoveTo[1][i - 1];
            G.MovePromotion[1][i] = G.MovePromotion[1][i - 1];
        }
        G.MoveFrom[1][0] = from;
        G.MoveTo[1][0] = to;
        G.MovePromotion[1][0] = promotion;
        if (Rules.NoiseByRootMove) std::swap(RootNoise.Noise[0], RootNoise.Noise[best]);
    }
    Sr.RootBestIndex = 0;
}

int WidenedBy(uint8_t widenings) {
    if (widenings == 0) return SearchConsts.WidenFirst;
    if (widenings == 1) return SearchConsts.WidenSecond;
    return 2 * Window; // clamps to the widest window
}

void RecentreRootWindow() {
    // -1 sets the root walk back before its first move, so the whole list is searched again in the
    // new window.
    G.CurrentMoveIndex[1] = -1;
    Sr.LastRootFail = 0;
    Sr.WindowRecentrings += 1;
    const uint8_t n = Sr.WindowRecentrings;
    if (n >= 4) ClearHashTable();
    int d;
    // Recentrings 1 to 3 use the narrow, middle and wide half-widths and 4 to 6 repeat them; from
    // 7 on, 2 x Window clamps to the full window. With RootScore 40 and a half-width of 50, the
    // window becomes -10 to 90.
    switch (n) {
    case 1:
    case 4: d = SearchConsts.RecentreNarrow; break;
    case 2:
    case 5: d = SearchConsts.RecentreMiddle; break;
    case 3:
    case 6: d = SearchConsts.RecentreWide; break;
    default: d = 2 * Window; break;
    }
    Sr.RootWindowHigh = ClampToWindow(Sr.RootScore + d);
    Sr.RootWindowLow = ClampToWindow(Sr.RootScore - d);
    Sr.SearchBounds[2] = Sr.RootWindowHigh;
    Sr.SearchBounds[3] = Sr.RootWindowLow;
    Sr.BestScore[1] = -Scores.StartScore;
    if (Sr.IterationDepth > Rules.RecentrePrintAfter) Out.ThinkingLine();
    Sr.WindowWidenings = 0;
    Sr.PreviousRootScore = SearchConsts.RootScoreMarker;
    // The best move goes first so the restarted walk searches it first; ply 1's best move is then
    // cleared.
    MoveBestRootMoveToFront();
    Sr.BestMoveFrom[1] = DeadSquare;
    Sr.BestMoveTo[1] = DeadSquare;
}

void WriteRootHeader(int legalMoves) {
    std::printf("Legal moves: %d   Static score: %d\n", legalMoves, Sr.RootScore);
    WriteLog("Legal moves: " + std::to_string(legalMoves));
    WriteLog("Static score: " + std::to_string(Sr.RootScore));
}

} // namespace

void HandleRootImprovement() {
    Sr.RootBestIndex = static_cast<uint8_t>(G.CurrentMoveIndex[1]);
    Sr.RootScore = Sr.BestScore[1];
    const int score = Sr.RootScore;
    bool acted = false;

    // On a fail high, unless the last fail was low, the same move is searched again (index back by
    // one) with the upper bound widened; with 130 returned and no widening yet, the bound is 130 +
    // WidenFirst. A fail high straight after a fail low recentres the window instead, when
    // recentrings and depth allow.
    if (score >= Sr.RootWindowHigh) {
        if (Sr.LastRootFail != 1) {
            G.CurrentMoveIndex[1] -= 1;
            Sr.SearchBounds[2] = ClampToWindow(score + WidenedBy(Sr.WindowWidenings));
            Sr.WindowWidenings += 1;
            Sr.LastRootFail = 2;
            if (Sr.IterationDepth > 4) Out.ThinkingLine();
            Sr.RootWindowHigh = Sr.SearchBounds[2];
            Sr.RootWindowLow = static_cast<int16_t>(score - 1);
            Sr.BestScore[1] = -Scores.StartScore;
            acted = true;
        } else if (Sr.WindowRecentrings < SearchConsts.RecentreLimit &&
                   Sr.IterationDepth > Rules.RecentreAfterDepth) {
            RecentreRootWindow();
            acted = true;
        }
    }
    // A fail low mirrors this: the lower bound widens, the upper bound goes to score + 1 and
    // SearchBounds[2] to the score itself. A fail low straight after a fail high recentres the
    // window instead.
    if (score <= Sr.RootWindowLow) {
        if (Sr.LastRootFail == 0 || Sr.LastRootFail == 1) {
            G.CurrentMoveIndex[1] -= 1;
            Sr.SearchBounds[3] = ClampToWindow(score - WidenedBy(Sr.WindowWidenings));
            Sr.WindowWidenings += 1;
            Sr.LastRootFail = 1;
            if (Sr.IterationDepth > 4) Out.ThinkingLine();
            Sr.RootWindowHigh = static_cast<int16_t>(score + 1);
            Sr.RootWindowLow = Sr.SearchBounds[3];
            Sr.SearchBounds[2] = static_cast<int16_t>(score);
            Sr.BestScore[1] = -Scores.StartScore;
            acted = true;
        } else if (Sr.WindowRecentrings < SearchConsts.RecentreLimit &&
                   Sr.IterationDepth > Rules.RecentreAfterDepth) {
            RecentreRootWindow();
            acted = true;
        }
    }
    // A fail that is not acted on, because recentrings are used up or the iteration is too
    // shallow, falls through and is taken as an in-window best.
    if (acted) return;

    // A new best score inside the window: the remaining root moves get a null window above it.
    Sr.RootWindowHigh =
        Sr.IterationDepth > 2 || Rules.NullWindowAlways ? static_cast<int16_t>(score + 1) : Window;
    Sr.RootWindowLow = static_cast<int16_t>(score - 1);
    Sr.LastRootFail = 0;
    if (!Rules.RootKeepsPreviousScore) Sr.PreviousRootScore = SearchConsts.RootScoreMarker;
    Sr.SearchBounds[2] = Sr.RootWindowHigh;
    if (Sr.IterationDepth > 2) Out.ThinkingLine();
    Sr.WindowWidenings = 0;
}

int PrepareSearchRoot(uint8_t startDepth, bool keepPly60) {
    // Every ply fresh.
    Sr.IterationDepth = Sr.Horizon = Sr.BaseHorizon = startDepth;
    // Ply 0 only gets its list, move index and best move reset; continue skips the rest for it.
    for (int p = 0; p < PlyCount; ++p) {
        ResetPly(p);
        Sr.BestMoveFrom[p] = DeadSquare;
        Sr.BestMoveTo[p] = DeadSquare;
        if (p == 0) continue;
        if (!keepPly60 || p != PlyCount - 1) {
            G.CastlingRights[p] = G.CastlingRights[0];
            G.EnPassantFile[p] = NoEnPassant;
        }
        G.NullMoveFlag[p] = 0;
        G.ExtensionFlag[p] = 0;
        G.InCheckA[p] = 0;
        G.InCheckB[p] = 0;
        G.QuiescenceCheckFlag[p] = 0;
        Sr.PlyHashIndex[p] = 0;
        Sr.PlyHashCheck[p] = {0, 0};
        Sr.ExtensionEighths[p] = 0;
        Sr.CheckExtensionCount[p] = 0;
    }
    Sr.RootBestIndex = 0;
    Sr.IterationDone = 0;
    Sr.StopFlag = 0;
    G.NullMoveFlag[0] = 0;

    CopyGameBoardToSearchBoard();
    if (Rules.NoiseByRootMove) PrepareEvaluation18();
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    G.CurrentMoveIndex[1] = 0;
    G.InCheckA[1] = IsSideAKingAttacked();
    G.InCheckB[1] = IsSideBKingAttacked();

    // The scan starts from the stored squares, so a side with no king on squares 21 to 98 keeps
    // its old square; plies 0 to 2 all get the result.
    uint8_t kingA = G.KingSquareA[0], kingB = G.KingSquareB[0];
    for (int s = 21; s <= 98; ++s) {
        if (G.SearchBoard[s] == KingA) kingA = static_cast<uint8_t>(s);
        if (G.SearchBoard[s] == KingB) kingB = static_cast<uint8_t>(s);
    }
    for (int p = 0; p <= 2; ++p) {
        G.KingSquareA[p] = kingA;
        G.KingSquareB[p] = kingB;
    }

    Sr.PlyHashIndex[1] = ComputeHashIndex(1, G.CastlingRights[1], G.EnPassantFile[1]);
    Sr.PlyHashCheck[1] = {HT.NodeHashCheck16, HT.NodeHashCheck8};

    Sr.RootPawnKey = ComputeBoardPawnKey();
    Sr.RootPieceCount = CountBoardPieces();

    Sr.HumanTimeFactor = static_cast<uint8_t>(75 + RandomInt(40));
    Sr.WindowRecentrings = 0;
    Sr.BothSidesHavePieces = 1;

    int pointsA = 0, pointsB = 0;
    for (int s = 21; s <= 98; ++s) {
        pointsA += PT.PiecePointsA[G.SearchBoard[s]];
        pointsB += PT.PiecePointsB[G.SearchBoard[s]];
    }
    // Fewer than 4 points bars null moves for that side; no points at all also clears
    // BothSidesHavePieces.
    Sr.NoNullMoveA = pointsA < 4 ? 1 : 0;
    if (pointsA == 0) Sr.BothSidesHavePieces = 0;
    Sr.NoNullMoveB = pointsB < 4 ? 1 : 0;
    if (pointsB == 0) Sr.BothSidesHavePieces = 0;
    if (Cfg.NullMoveAllowed == 0) Sr.NoNullMoveA = Sr.NoNullMoveB = 1;

    Sr.RootPawnOnSeventhA = 0;
    Sr.RootPawnOnSeventhB = 0;
    for (int s = 81; s <= 88; ++s)
        if (G.GameBoard[s] == PawnA) Sr.RootPawnOnSeventhA = 1;
    for (int s = 31; s <= 38; ++s)
        if (G.GameBoard[s] == PawnB) Sr.RootPawnOnSeventhB = 1;

    G.HashMove = {DeadSquare, DeadSquare};
    const int32_t rootIndex = Sr.PlyHashIndex[1];
    const TranspositionEntry& root = HT.TranspositionTable[rootIndex];
    // Only the 16-bit word is compared; on a match the stored move becomes the hash move that
    // OrderRootMoves puts first.
    if (root.CheckWord == Sr.PlyHashCheck[1].Word) G.HashMove = {root.From, root.To};

    G.Ply = 1;
    const uint8_t generated = GenerateSideAMoves(1, 0);

    // Legality filter, then the list is compacted in order.
    int kept = 0;
    if (generated != NoMoves) {
        // Each move is tried on a fresh copy of the game board. Because kept never passes i,
        // compaction only overwrites entries already read: with moves 0 to 3 and move 1 illegal,
        // LastMoveIndex ends at 2.
        for (int i = 0; i <= generated; ++i) {
            CopyGameBoardToSearchBoard();
            MakeMoveFull(static_cast<uint8_t>(i), 1);
            if (IsSideAKingAttacked() == 1) continue;
            G.MoveFrom[1][kept] = G.MoveFrom[1][i];
            G.MoveTo[1][kept] = G.MoveTo[1][i];
            G.MovePromotion[1][kept] = G.MovePromotion[1][i];
            kept += 1;
        }
    }
    if (kept == 0) {
        G.LastMoveIndex[1] = NoMoves;
        CopyGameBoardToSearchBoard();
        return 0;
    }
    G.LastMoveIndex[1] = static_cast<uint8_t>(kept - 1);

    CopyRootPlyState();
    G.Ply = 1;
    // The filter leaves its last move tried on the board: the ordering puts the root position back.
    OrderRootMoves();

    // The filter and the ordering made moves at ply 1, so the board, the ply state, the saved
    // boards of plies 0 to 2 and ply 1's king squares are rebuilt from the game position.
    CopyGameBoardToSearchBoard();
    CopyRootPlyState();
    SaveBoardAtPly(0);
    SaveBoardAtPly(1);
    SaveBoardAtPly(2);
    G.KingSquareA[1] = G.KingSquareA[0];
    G.KingSquareB[1] = G.KingSquareB[0];

    // A root in check starts plies 0 to 2 with the check credit.
    const int16_t rootCredit = G.InCheckA[1] ? Rules.CheckCredit : 0;
    Sr.ExtensionEighths[0] = Sr.ExtensionEighths[1] = Sr.ExtensionEighths[2] = rootCredit;

    Sr.SearchBounds[2] = Window;
    Sr.SearchBounds[3] = -Window;
    Sr.SearchBounds[4] = Window;
    Sr.BestScore[1] = -Scores.StartScore;
    Sr.RootWindowLow = -Window;
    Sr.RootWindowHigh = Window;
    Sr.WindowWidenings = 0;
    Sr.LastRootFail = 0;

    Sr.EvalBoundUpper = Scores.StartScore;
    Sr.EvalBoundLower = -Scores.StartScore;
    Sr.RootScore = EvaluatePosition();
    Sr.RootStaticScore = Sr.RootScore;
    return kept;
}

bool SetUpSearchRoot() {
    const int kept = PrepareSearchRoot(2, false);
    if (kept == 0) {
        // Mate or stalemate on the board: claim it instead of searching.
        CheckGameEndSideA();
        G.ForceMode = 1;
        return false;
    }
    WriteRootHeader(kept);
    if (Rules.AspirateFirstIteration) {
        // The earlier builds search the first iteration already in a window around the static score.
        const int a = SearchConsts.AspirationBase + SearchConsts.AspirationFactor * Cfg.SpeculativeFactor;
        // With AspirationBase 12, factor 6 and SpeculativeFactor 2, a is 24, so a static score of
        // 30 gives the window 6 to 54.
        Sr.SearchBounds[2] = Sr.SearchBounds[4] = Sr.RootWindowHigh = static_cast<int16_t>(Sr.RootScore + a);
        Sr.SearchBounds[3] = Sr.RootWindowLow = static_cast<int16_t>(Sr.RootScore - a);
    } else {
        // Otherwise the first iteration keeps PrepareSearchRoot's full window and starts the root
        // score at -StartScore; RootStaticScore still holds the static score.
        Sr.RootScore = -Scores.StartScore;
    }

    const char* header = Rules.ThinkingHeader;
    const std::string dashes(60, '-');
    std::printf("%s\n%s\n", header, dashes.c_str());
    WriteLog(header);
    WriteLog(dashes);

    return RunSearchSlice();
}

void PauseForSpeedLimitation() {
    // Once the node count has passed SliceBudget, every slice waits until 100 hundredths (one
    // second) of elapsed time have passed since the last pause, sleeping 2 ms between clock reads.
    if (Cfg.StrengthLevel == 0 || Sr.NodeCount <= Cfg.SliceBudget) return;
    for (;;) {
        ReadClock();
        if (Tm.ElapsedTime - Sr.LastPauseTime >= 100) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Sr.LastPauseTime = Tm.ElapsedTime;
}

void FinishIteration() {
    const int depth = Sr.IterationDepth;
    if (depth < Rules.EarlyPrintBelow) Out.ThinkingLine();
    if (Tm.DepthLimit > 0 && Tm.DepthLimit == depth - Rules.DepthLimitOffset) Sr.StopFlag = 1;
    // A single legal root move stops the search at depth 4, unless a depth limit is set or human
    // behaviour is on.
    if (G.LastMoveIndex[1] == 0 && depth == 4 && Tm.DepthLimit == 0 && Cfg.HumanBehaviour == 0)
        Sr.StopFlag = 1;
    const int score = Sr.RootScore;
    // A mate score whose distance, counted from MateStopLoss or MateStopWin, is below the depth
    // stops the search once the mate stop time in hundredths has passed.
    if ((score < -Scores.MateBand && score + Rules.MateStopLoss < depth) ||
        (score > Scores.MateBand && Rules.MateStopWin - score < depth)) {
        const int wait = Cfg.HumanBehaviour == 1 ? SearchConsts.MateStopTimeHuman : SearchConsts.MateStopTime;
        if (Tm.ElapsedTime > wait) Sr.StopFlag = 1;
    }

    Sr.IterationDepth += 1;
    Sr.Horizon = Sr.BaseHorizon = Sr.IterationDepth;
    Sr.PreviousRootScore = Sr.RootScore;

    // Ply 1 is not reset, so the root list keeps its order for the next iteration, with the best
    // move moved to the front below.
    for (int p = 2; p < PlyCount; ++p) {
        ResetPly(p);
        G.NullMoveFlag[p] = 0;
    }
    G.NullMoveFlag[1] = 0;

    MoveBestRootMoveToFront();
    Sr.BestMoveFrom[1] = DeadSquare;
    Sr.BestMoveTo[1] = DeadSquare;
    G.CurrentMoveIndex[1] = 0;
    Sr.ChildReturned[1] = 0;
    Sr.BestScore[1] = -Scores.StartScore;
    Sr.WindowWidenings = 0;
    Sr.LastRootFail = 0;

    const int a = SearchConsts.AspirationBase + SearchConsts.AspirationFactor * Cfg.SpeculativeFactor;
    Sr.SearchBounds[2] = static_cast<int16_t>(Sr.RootScore + a);
    Sr.SearchBounds[3] = static_cast<int16_t>(Sr.RootScore - a);
    Sr.SearchBounds[4] = Sr.SearchBounds[2];
    Sr.RootWindowLow = Sr.SearchBounds[3];
    Sr.RootWindowHigh = Sr.SearchBounds[2];

    CopyGameBoardToSearchBoard();
    CopyRootPlyState();
    SaveBoardAtPly(0);
    SaveBoardAtPly(1);
    SaveBoardAtPly(2);
    G.KingSquareA[1] = G.KingSquareA[2] = G.KingSquareA[0];
    G.KingSquareB[1] = G.KingSquareB[2] = G.KingSquareB[0];

    Sr.IterationDone = 0;
    Sr.WindowRecentrings = 0;
}

bool DecideToPlay() {
    ReadClock();
    // FinishIteration has already advanced IterationDepth, so the depth test holds once iteration
    // LastIterationDepth has finished.
    return Tm.ElapsedTime > Tm.TimeLimit || Sr.IterationDepth > SearchConsts.LastIterationDepth ||
           Sr.StopFlag == 1;
}

bool RunSearchSlice() {
    Sr.SliceCounter = 0;
    Sr.ResumePly = 1;
    RunSearchLoop();
    PauseForSpeedLimitation();
    if (Sr.IterationDone == 1) FinishIteration();
    ComputeTimeLimit();
    return DecideToPlay();
}
