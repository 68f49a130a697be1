#include "game3d/engine_unit/think.h"

#include <cstdlib>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/book.h"
#include "engine/clock.h"
#include "engine/evaluate.h"
#include "engine/game_move.h"
#include "engine/gameend.h"
#include "engine/hash.h"
#include "engine/log.h"
#include "engine/notation.h"
#include "engine/read_digits.h"
#include "engine/scores.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "engine/timelimit.h"
#include "game3d/engine_unit/think_shared.h"
#include "game3d/engine_unit/thinking_display.h"
#include "game3d/engine_unit/unit_state.h"

namespace {

// The book move found by the lookup is played at a slice exit, after the realistic-time wait.
void TakeBookMove() {
    Sr.FoundInBook = 1;
    Sr.RootScore = 0;
    Sr.IterationDepth = Sr.Horizon = Sr.BaseHorizon = 2;
    G.LastMoveIndex[1] = 0;
    G.CurrentMoveIndex[1] = 0;
    // A flag left by the previous search would play before the wait.
    Sr.StopFlag = 0;
    U.ThinkingLine = "found in openingbook";
    U.BookMove = {G.MoveFrom[1][0], G.MoveTo[1][0]};
    if (Cfg.LoggingOn == 1)
        WriteLog("Found position in openingbook. My choice: " +
                 MoveToAlgebraic(U.BookMove.From, U.BookMove.To, QueenA));
    Tm.TimeLimit = 0;
    Sr.NodeCount = 1;
    if (Cfg.HumanBehaviour == 1) Tm.TimeLimit = 200 + RandomInt(400);
}

// The root of the computer's search, continuing a ponder hit; false when the root has no move.
bool SetUpThinkRoot() {
    G.OutOfBook = 1;
    const int legal = PrepareSearchRoot(U.PonderDepth, false);
    if (legal == 0) {
        // The game-end test after the user's move has normally ended such a game already.
        CheckGameEndSideA();
        G.ForceMode = 1;
        return false;
    }
    bool replaced = false, cut = false;
    if (U.PonderDepth > NoPonderDepth) {
        Sr.RootScore = U.PonderScore;
        replaced = true;
        if (U.PonderDepth < U.PonderReachedDepth) {
            // The ponder search finished this iteration: the first slice ends it at once.
            Sr.SliceCounter = Cfg.SliceBudget;
            Sr.IterationDone = 1;
            cut = true;
        }
    }
    U.PonderMove = {0, 0};
    U.ExpectedReply = {0, 0};
    U.PonderDepth = NoPonderDepth;
    if (Sr.IterationDepth > 2) {
        const int a = SearchConsts.AspirationBase + SearchConsts.AspirationFactor * Cfg.SpeculativeFactor;
        Sr.SearchBounds[2] = Sr.SearchBounds[4] = Sr.RootWindowHigh = static_cast<int16_t>(Sr.RootScore + a);
        Sr.SearchBounds[3] = Sr.RootWindowLow = static_cast<int16_t>(Sr.RootScore - a);
    }
    LogRootLines(legal, replaced ? EvaluatePosition() : Sr.RootScore);
    if (Sr.IterationDepth == 2) Sr.RootScore = -Scores.StartScore;
    LogThinkingHeader();
    if (cut) ShowThinkingLine();
    return true;
}

// One slice of the search, without the console's pause; SliceCounter was set by the caller.
void RunThinkSlice() {
    Sr.ResumePly = 1;
    RunSearchLoop();
    if (Sr.IterationDone == 1) FinishIteration();
    ComputeTimeLimit();
}

void LogStatistics() {
    if (Cfg.LoggingOn != 1) return;
    const int64_t n = Sr.NodeCount;
    const int64_t rate = Tm.ElapsedTime > 100 ? (n / Tm.ElapsedTime) * 100 : n;
    WriteLog("Time used for this move in milisec: " + std::to_string(Tm.ElapsedTime));
    WriteLog("Total nodes: " + std::to_string(n));
    WriteLog("n/sec: " + std::to_string(rate));
    if (n > 100) WriteLog("Q-nodes: " + std::to_string(Sr.QNodeCount / (n / 100)) + "%");
    WriteLog("Max depth: " + std::to_string(Sr.MaxDepthReached));
}

void PlayComputerMove() {
    if (Sr.FoundInBook == 1) {
        Sr.RootBestIndex = 0;
        G.MoveFrom[1][0] = U.BookMove.From;
        G.MoveTo[1][0] = U.BookMove.To;
    }
    const uint8_t index = Sr.RootBestIndex;
    const uint8_t from = G.MoveFrom[1][index], to = G.MoveTo[1][index];
    if (Cfg.LoggingOn == 1) WriteLog("My move: " + MoveToCoordinates(from, to));
    if (Sr.FoundInBook == 0) LogStatistics();

    CopyGameBoardToSearchBoard();
    U.LastCaptured = G.GameBoard[to];
    const int step = std::abs(to - from);
    if (G.GameBoard[from] == PawnA && (step == 9 || step == 11) && G.GameBoard[to] == EmptySquare)
        U.LastCaptured = PawnB; // taken en passant
    const int16_t textIndex = G.HalfMoveCount;
    if (HasMoveText(textIndex))
        U.MoveTextList[textIndex] =
            MoveToAlgebraic(from, to, G.MovePromotion[1][index]).substr(0, MoveTextLimit);

    MakeOnGamePosition(index);
    if (HasMoveText(textIndex) && IsSideBKingAttacked() == 1) AppendCheckMark(U.MoveTextList[textIndex]);

    CheckGameEndSideB();
    SkipConsoleBoard();
    LogBoard();
    G.SideToMove ^= 1;
    if (Sr.FoundInBook == 0) AgeHashTable();

    // The reply the search expected becomes the move to ponder on; a promotion is not pondered.
    U.PonderActive = 0;
    U.PonderMove = U.ExpectedReply;
    U.PonderMoveText = U.ExpectedReplyText;
    U.InCheckCopy[0] = G.InCheckA[0];
    U.InCheckCopy[1] = G.InCheckB[0];
    const std::string& reply = U.PonderMoveText;
    if (ColumnChar(reply, 3) == '=' || ColumnChar(reply, 4) == '=' || ColumnChar(reply, 5) == '=')
        U.PonderMove = {0, 0};

    Tm.ClockMode = 0;
    Sr.NodeCount = 0;
    Sr.QNodeCount = 0;
    Sr.MaxDepthReached = 0;
}

} // namespace

uint8_t ThinkStep() {
    const bool computerToMove = G.SideToMove != G.BoardFlipped;
    if (!(computerToMove || U.PonderActive == 1) || G.ForceMode == 1) return 0;
    Sr.SliceCounter = 0;
    if (Sr.NodeCount == 0) {
        StartClock();
        Sr.FoundInBook = 0;
        Sr.RootScore = 0;
        const bool book = Cfg.BookFound == 1 && G.HalfMoveCount < 50 && G.OutOfBook == 0 && FindBookMove();
        if (book)
            TakeBookMove();
        else if (!SetUpThinkRoot())
            return 0;
    }
    if (Sr.FoundInBook == 0) RunThinkSlice();
    if (!DecideToPlay()) return 0;
    if (U.PonderActive == 1) return 0; // a ponder search never plays
    PlayComputerMove();
    return 1;
}

void SkipConsoleBoard() {}
