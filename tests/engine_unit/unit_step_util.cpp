/*
 * Helpers for the step tests of the engine unit. Each test works in a directory of its own named
 * after its suite and test, and the unit is reset before the directory is left. ThinkStep and
 * PonderStep are driven in budgeted slices, with the virtual clock advanced after each slice. Game
 * state can be captured as a snapshot, and two snapshots compared by the name of their first
 * differing field.
 */
#include "unit_step_util.h"

#include <cstring>

#include "engine/board.h"
#include "engine/notation.h"
#include "engine/settings.h"
#include "game3d/engine_unit/engine_unit.h"
#include "unit_game_util.h"

void UnitStepTest::SetUp() {
    EnterTestDirectory(CurrentTestStem());
}

void UnitStepTest::TearDown() {
    ResetEngineUnit();
    LeaveTestDirectory();
}

// Slashes from parameterized suite or test names become '_' so that the stem names one directory
// rather than a nested path.
std::string CurrentTestStem() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string stem = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : stem)
        if (c == '/') c = '_';
    return stem;
}

uint8_t MailboxOfReal(const char* square) {
    const uint8_t s = EngineSquareOf(square);
    // Maps an EngineSquare to the 10-wide mailbox: for example s = 12 gives 21 + 10*1 + 4 = 35.
    return static_cast<uint8_t>(21 + 10 * (s / 8) + s % 8);
}

// Returns true only when a ThinkStep reports 1. It stops with false after maxCalls, or once the
// turn state leaves 0 without that report. The clock also advances after the slice that played.
bool ThinkUntilPlayed(int maxCalls, int hundredths, int16_t sliceBudget) {
    for (int i = 0; i < maxCalls && GetTurnState() == 0; ++i) {
        SetSliceBudget(sliceBudget);
        SetDetuned(0);
        const uint8_t played = ThinkStep();
        AdvanceVirtualTime(hundredths);
        if (played == 1) return true;
    }
    return false;
}

uint8_t EnterRealMove(const char* from, const char* to, uint8_t promotion) {
    return EnterUserMove(EngineSquareOf(from), EngineSquareOf(to), promotion);
}

void SetPonderMoveByHand(const char* from, const char* to) {
    // Only the ply-0 in-check flags of the game are copied into InCheckCopy.
    U.PonderMove = {MailboxOfReal(from), MailboxOfReal(to)};
    CopyGameBoardToSearchBoard();
    U.PonderMoveText = MoveToAlgebraic(U.PonderMove.From, U.PonderMove.To, QueenB);
    U.InCheckCopy[0] = G.InCheckA[0];
    U.InCheckCopy[1] = G.InCheckB[0];
}

// Runs exactly `count` slices, whatever the turn state.
void PonderSteps(int count, int hundredths, int16_t sliceBudget) {
    for (int i = 0; i < count; ++i) {
        SetSliceBudget(sliceBudget);
        SetDetuned(0);
        PonderStep();
        AdvanceVirtualTime(hundredths);
    }
}

// Reads the 64 squares rank by rank from mailbox 21 + 10r + f. Of the per-ply arrays, only entry 0
// is kept.
GameSnapshot TakeGameSnapshot() {
    GameSnapshot s;
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) s.Board.push_back(G.GameBoard[21 + 10 * r + f]);
    s.Castling = G.CastlingRights[0];
    s.EnPassant = G.EnPassantFile[0];
    s.InCheckA = G.InCheckA[0];
    s.InCheckB = G.InCheckB[0];
    s.SideToMove = G.SideToMove;
    s.HalfMoveClock = G.HalfMoveClock;
    s.ForceMode = G.ForceMode;
    s.HalfMoveCount = G.HalfMoveCount;
    s.RepetitionHash.assign(G.RepetitionHash, G.RepetitionHash + RepetitionSize);
    s.RepetitionCheck.assign(G.RepetitionCheck, G.RepetitionCheck + RepetitionSize);
    s.RepetitionSide.assign(G.RepetitionSide, G.RepetitionSide + RepetitionSize);
    GetStatusText(s.Status);
    return s;
}

// Checks fields in a fixed order and names only the first that differs, or returns "" when all
// match. Both snapshots must hold RepetitionSize repetition entries.
std::string SnapshotDifference(const GameSnapshot& a, const GameSnapshot& b) {
    if (a.Board != b.Board) return "board";
    if (a.Castling != b.Castling) return "castling rights";
    if (a.EnPassant != b.EnPassant) return "en-passant file";
    if (a.InCheckA != b.InCheckA || a.InCheckB != b.InCheckB) return "in-check flags";
    if (a.SideToMove != b.SideToMove) return "side to move";
    if (a.HalfMoveClock != b.HalfMoveClock) return "half-move clock";
    if (a.ForceMode != b.ForceMode) return "force mode";
    if (a.HalfMoveCount != b.HalfMoveCount) return "half-move count";
    for (int i = 0; i < RepetitionSize; ++i)
        if (a.RepetitionHash[i] != b.RepetitionHash[i] || a.RepetitionCheck[i] != b.RepetitionCheck[i] ||
            a.RepetitionSide[i] != b.RepetitionSide[i])
            return "repetition entry " + std::to_string(i);
    if (a.Status != b.Status) return "status text";
    return "";
}
