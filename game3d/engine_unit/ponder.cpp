/*
 * Ponders on the user's time and takes the user's moves. PonderStep is called repeatedly while the
 * user is to move. It first checks the assumed reply in PonderMove, then plays it on the game
 * position and runs ThinkStep slices on the result. The real position and the repetition entry the
 * reply overwrote are kept aside, so EnterUserMove or EndPondering must follow any pondering to
 * put them back. Both of those clear NodeCount, so the next PonderStep starts afresh.
 */
#include <cstdlib>
#include <cstring>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/clock.h"
#include "engine/gameend.h"
#include "engine/hash.h"
#include "engine/log.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/read_digits.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "game3d/engine_unit/think.h"
#include "game3d/engine_unit/think_shared.h"
#include "game3d/engine_unit/unit_state.h"

namespace {

constexpr uint8_t SavedPly = 60;             // the real position is kept in this column while pondering
constexpr int64_t PonderTimeLimit = 9999999; // a ponder search never runs out of time
constexpr uint8_t LastPonderDepth = 41;

// Side 1 is Black: with the computer White (BoardFlipped 1), the user moves when SideToMove is 1.
bool UserToMove() {
    return G.SideToMove == G.BoardFlipped;
}

// The game position onto the search board, with the ply-1 rights, file and in-check flags.
void SetUpPlyOne() {
    CopyGameBoardToSearchBoard();
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    G.InCheckA[1] = IsSideAKingAttacked();
    G.InCheckB[1] = IsSideBKingAttacked();
}

// Side B's moves at ply 1; returns the index of (from, to) in the list, or -1.
int FindUserMove(uint8_t from, uint8_t to) {
    G.HashMove = {DeadSquare, DeadSquare};
    const uint8_t last = GenerateSideBMoves(1, 0);
    G.LastMoveIndex[1] = last;
    if (last == NoMoves) return -1;
    for (int i = 0; i <= last; ++i)
        if (G.MoveFrom[1][i] == from && G.MoveTo[1][i] == to) return i;
    return -1;
}

// The assumed reply must be one of the user's moves that keeps the user's king safe.
bool PonderMoveIsLegal() {
    SetUpPlyOne();
    const int i = FindUserMove(U.PonderMove.From, U.PonderMove.To);
    bool legal = false;
    if (i >= 0) {
        MakeMoveFull(static_cast<uint8_t>(i), 1);
        legal = IsSideBKingAttacked() == 0;
    }
    // The copy undoes the trial move, so the search board matches the game board again.
    CopyGameBoardToSearchBoard();
    return legal;
}

// The user's move made at ply 1 becomes the game position: squares, rights, file, check flags.
void TakeMoveOnGamePosition() {
    // Only the 8 playing cells of each row are copied; the rights and file come from column 2,
    // where the ply-1 move left them.
    for (int r = 0; r < 8; ++r) std::memcpy(G.GameBoard + 21 + 10 * r, G.SearchBoard + 21 + 10 * r, 8);
    G.CastlingRights[0] = G.CastlingRights[2];
    G.EnPassantFile[0] = G.EnPassantFile[2];
    G.InCheckA[0] = IsSideAKingAttacked();
    G.InCheckB[0] = IsSideBKingAttacked();
}

// The real position back from where the ponder search keeps it.
void RestoreRealPosition() {
    std::memcpy(G.GameBoard, G.BoardSnapshots[SavedPly], BoardSize);
    G.CastlingRights[0] = G.CastlingRights[SavedPly];
    G.EnPassantFile[0] = G.EnPassantFile[SavedPly];
    G.InCheckA[0] = U.InCheckCopy[0];
    G.InCheckB[0] = U.InCheckCopy[1];
    const uint8_t i = U.SavedRepetitionIndex;
    G.RepetitionHash[i] = U.SavedRepetitionHash;
    G.RepetitionCheck[i] = U.SavedRepetitionCheck;
    G.RepetitionSide[i] = U.SavedRepetitionSide;
}

// The ponder position (the real one after the assumed reply) and the root of its search.
void StartPonderSearch() {
    StartClock();
    U.PonderActive = 1;
    Sr.FoundInBook = 0;

    // The real position is saved before TakeMoveOnGamePosition overwrites the game board.
    std::memcpy(G.BoardSnapshots[SavedPly], G.GameBoard, BoardSize);
    G.CastlingRights[SavedPly] = G.CastlingRights[0];
    G.EnPassantFile[SavedPly] = G.EnPassantFile[0];

    SetUpPlyOne();
    G.HashMove = {DeadSquare, DeadSquare};
    GenerateSideBMoves(1, 0);
    // Entry 0 of the generated list is overwritten with the assumed reply, which always promotes
    // to a queen.
    G.MoveFrom[1][0] = U.PonderMove.From;
    G.MoveTo[1][0] = U.PonderMove.To;
    G.MovePromotion[1][0] = QueenB;
    MakeMoveFull(0, 1);

    G.HalfMoveClock += 1;
    // Read before the reply is taken onto the game board: a pawn move, or a target code below
    // EmptySquare, resets the clock.
    if (G.GameBoard[U.PonderMove.From] == PawnB || G.GameBoard[U.PonderMove.To] < EmptySquare)
        G.HalfMoveClock = 0;
    U.PonderHalfMoveClock = G.HalfMoveClock;

    // The entry the ponder position covers belongs to the real history: it comes back with it.
    const uint8_t entry = G.HalfMoveClock;
    // Entries are indexed by the half-move clock: a clock of 4 before the reply writes entry 5,
    // and the old content of that entry is saved.
    U.SavedRepetitionIndex = entry;
    U.SavedRepetitionHash = G.RepetitionHash[entry];
    U.SavedRepetitionCheck = G.RepetitionCheck[entry];
    U.SavedRepetitionSide = G.RepetitionSide[entry];
    G.RepetitionHash[entry] = ComputeHashIndex(1, G.CastlingRights[2], G.EnPassantFile[2]);
    G.RepetitionCheck[entry] = HT.NodeHashCheck16;
    G.RepetitionSide[entry] = G.SideToMove;

    TakeMoveOnGamePosition();

    // PrepareSearchRoot returns the number of legal root moves; with none, the logging and score
    // reset are skipped, and NodeCount set to 1 below still keeps PonderStep from starting again.
    const int legal = PrepareSearchRoot(2, true);
    if (legal > 0) {
        LogRootLines(legal, Sr.RootScore);
        Sr.RootScore = -32500;
        LogThinkingHeader();
    }
    // An assumed reply that mates or stalemates leaves an empty root: the search rests.
    Sr.NodeCount = 1;
}

void LogPonderStatistics() {
    if (Cfg.LoggingOn != 1) return;
    const int64_t n = Sr.NodeCount;
    WriteLog("Pondertime in milisec: " + std::to_string(Tm.ElapsedTime));
    WriteLog("Total pondernodes: " + std::to_string(n));
    // For example, 50,000 nodes in 250 elapsed units give 200 x 100 = 20,000; up to 100 units, the
    // raw count is shown.
    WriteLog("n/sec: " + std::to_string(Tm.ElapsedTime > 100 ? (n / Tm.ElapsedTime) * 100 : n));
    // n > 100 keeps n / 100 above 0: 30,000 Q-nodes out of 50,000 give 60%.
    if (n > 100) WriteLog("Q-nodes: " + std::to_string(Sr.QNodeCount / (n / 100)) + "%");
    WriteLog("Max depth: " + std::to_string(Sr.MaxDepthReached));
    WriteLog(" ");
}

void ClearSearchCounters() {
    Sr.NodeCount = 0;
    Sr.QNodeCount = 0;
    Sr.MaxDepthReached = 0;
}

} // namespace

void PonderStep() {
    if (U.PonderMove.From == 0 || U.PonderMove.To == 0) return;
    if (G.ForceMode == 1 || !UserToMove()) return;
    // Legality is tested once, before the first slice; an illegal reply is dropped so that later
    // calls return at once.
    if (Sr.NodeCount == 0 && U.PonderActive == 0 && !PonderMoveIsLegal()) {
        U.PonderMove = {0, 0};
        return;
    }
    // The limit is set before the slice and again after it, so PonderTimeLimit is the value left
    // behind.
    Tm.TimeLimit = PonderTimeLimit;
    // The real half-move clock is swapped for the ponder one during the slice and restored at the
    // end.
    const uint8_t realClock = G.HalfMoveClock;
    if (Sr.NodeCount == 0) StartPonderSearch();
    G.HalfMoveClock = U.PonderHalfMoveClock;
    const uint8_t last = G.LastMoveIndex[1];
    // A root with one move stops at depth 5 and any other root at depth 41; when LastMoveIndex[1]
    // is NoMoves, no slice runs.
    if (last != NoMoves && Sr.IterationDepth < LastPonderDepth && (last > 0 || Sr.IterationDepth < 5)) {
        ThinkStep();
        Tm.TimeLimit = PonderTimeLimit;
    }
    U.PonderReachedDepth = Sr.IterationDepth;
    G.HalfMoveClock = realClock;
}

uint8_t EnterUserMove(uint8_t from, uint8_t to, uint8_t promotion) {
    uint8_t result = 0;
    Cfg.UserMoveText.clear();
    if (!UserToMove() || G.ForceMode == 1) return 0;
    const bool pondering = U.PonderActive == 1;
    // The real position comes back first, so the move is checked against it rather than against
    // the ponder position.
    if (pondering) RestoreRealPosition();

    SetUpPlyOne();
    Cfg.UserPromotion = QueenB;
    // EngineSquare 12 becomes 21 + 10 + 4 = 35.
    const uint8_t fromSq = static_cast<uint8_t>(21 + 10 * (from / 8) + from % 8);
    const uint8_t toSq = static_cast<uint8_t>(21 + 10 * (to / 8) + to % 8);
    const bool candidate = from < 64 && to < 64 && FindUserMove(fromSq, toSq) >= 0;
    if (from < 64 && to < 64) {
        // Recorded from the game board before legality is known; a pawn's diagonal step of 9 or 11
        // onto an empty square is en passant and records PawnA.
        U.LastCaptured = G.GameBoard[toSq];
        const int step = std::abs(fromSq - toSq);
        if (G.GameBoard[fromSq] == PawnB && (step == 9 || step == 11) && G.GameBoard[toSq] == EmptySquare)
            U.LastCaptured = PawnA; // taken en passant
    }

    bool legal = false;
    std::string& text = Cfg.UserMoveText;
    if (candidate) {
        // Entry 0 keeps the promotion code the generator left there: a queen whenever it matters.
        G.MoveFrom[1][0] = fromSq;
        G.MoveTo[1][0] = toSq;
        text = MoveToAlgebraic(fromSq, toSq, G.MovePromotion[1][0]).substr(0, MoveTextLimit);
        MakeMoveFull(0, 1);
        // The move is legal when the user's king is not attacked afterwards; a check on the
        // computer's king adds the check mark.
        legal = IsSideBKingAttacked() == 0;
        if (legal && IsSideAKingAttacked() == 1) AppendCheckMark(text);
    }

    // The search board and the ply-1 rights go back to the game position; the log line is written
    // only for squares inside the board.
    if (!legal) {
        U.PonderMove = {0, 0};
        U.PonderActive = 0;
        ClearSearchCounters();
        CopyGameBoardToSearchBoard();
        G.CastlingRights[1] = G.CastlingRights[0];
        G.EnPassantFile[1] = G.EnPassantFile[0];
        if (Cfg.LoggingOn == 1 && from < 64 && to < 64)
            WriteLog("Illegal move: " + MoveToCoordinates(fromSq, toSq));
    } else {
        // An '=' in columns 3 to 5 marks a promotion; in "e8=Q" the 'Q' at column 4 becomes the
        // chosen letter. A promotion of 2, 3 or 4 picks rook, bishop or knight and replaces the
        // queen just placed on the search board.
        if (ColumnChar(text, 3) == '=' || ColumnChar(text, 4) == '=' || ColumnChar(text, 5) == '=') {
            U.PonderDepth = NoPonderDepth;
            char letter = 'Q';
            uint8_t code = 0;
            switch (promotion) {
            case 2: letter = 'R', code = RookB; break;
            case 3: letter = 'B', code = BishopB; break;
            case 4: letter = 'N', code = KnightB; break;
            default: break;
            }
            if (code != 0) {
                G.SearchBoard[toSq] = code;
                Cfg.UserPromotion = code;
            }
            for (int c = 4; c <= 6; ++c)
                if (ColumnChar(text, c) == 'Q') text[c - 1] = letter;
        }
        if (Cfg.LoggingOn == 1) WriteLog("Found usermove : " + text);
        if (HasMoveText(G.HalfMoveCount)) U.MoveTextList[G.HalfMoveCount] = text;
        result = 1;

        // Same clock and repetition rule as in StartPonderSearch, read before the game board takes
        // the move.
        G.HalfMoveClock += 1;
        if (G.GameBoard[fromSq] == PawnB || G.GameBoard[toSq] < EmptySquare) G.HalfMoveClock = 0;
        const uint8_t entry = G.HalfMoveClock;
        G.RepetitionHash[entry] = ComputeHashIndex(1, G.CastlingRights[2], G.EnPassantFile[2]);
        G.RepetitionCheck[entry] = HT.NodeHashCheck16;
        G.RepetitionSide[entry] = G.SideToMove;

        TakeMoveOnGamePosition();

        RecordPlayedMove(fromSq, toSq, static_cast<uint8_t>(Cfg.UserPromotion));
        G.MoveCountB += 1;
        CheckGameEndSideA();
        G.SideToMove ^= 1;
        SkipConsoleBoard();
        LogBoard();
    }

    // Only a legal move equal to the assumed reply keeps PonderDepth; a promotion has already
    // cleared it.
    if (legal && U.PonderActive == 1) {
        LogPonderStatistics();
        const bool hit = fromSq == U.PonderMove.From && toSq == U.PonderMove.To;
        if (!hit) U.PonderDepth = NoPonderDepth;
    } else {
        U.PonderDepth = NoPonderDepth;
    }
    U.PonderActive = 0;
    ClearSearchCounters();
    return result;
}

// Clearing PonderMove makes PonderStep return at once until a new reply is set.
void EndPondering() {
    if (U.PonderActive == 1) {
        RestoreRealPosition();
        CopyGameBoardToSearchBoard();
    }
    U.PonderActive = 0;
    U.PonderMove = {0, 0};
    U.PonderDepth = NoPonderDepth;
    ClearSearchCounters();
}
