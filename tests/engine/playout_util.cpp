/*
 * Drives the engine's game position for tests: it loads a FEN, optionally turning the game; lists
 * legal moves; and plays a chosen move back onto the game position. Legal moves come from
 * generating the full list at search ply 1 from the ply-0 game state. Each entry is made and
 * unmade, and kept only if the mover's king is not attacked. PlayGameMove repeats that scan to
 * find the text, then copies the board, rights, clock and repetition entry back to ply 0.
 * RandomPlayout alternates LegalMoveTexts and PlayGameMove. StartFreshEngine must run first,
 * because PlayGameMove computes a hash key.
 */
#include "playout_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/hash.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

// Side A is to move exactly when SideToMove and BoardFlipped differ; for example, SideToMove 0
// with BoardFlipped 1 gives side A.
bool SideAToMove() {
    return G.SideToMove != G.BoardFlipped;
}

// Root ply 1 from the game position; returns the last index of the generated list.
uint8_t GenerateAtRoot() {
    CopyGameBoardToSearchBoard();
    // The ply-1 slots take the game's castling rights, en-passant file and check flags, so the
    // generator and MakeMoveFull start from the game position.
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    G.InCheckA[1] = G.InCheckA[0];
    G.InCheckB[1] = G.InCheckB[0];
    // King squares are found by scanning squares 21 through 98 of the search board.
    for (int sq = 21; sq <= 98; ++sq) {
        if (G.SearchBoard[sq] == KingA) G.KingSquareA[1] = uint8_t(sq);
        if (G.SearchBoard[sq] == KingB) G.KingSquareB[1] = uint8_t(sq);
    }
    G.Ply = 1;
    uint8_t last = SideAToMove() ? GenerateSideAMoves(1, 0) : GenerateSideBMoves(1, 0);
    SaveBoardAtPly(1);
    return last;
}

// This is called after the move is made, with the side that just moved; zero attacks on its king
// means the move was legal.
bool MoverSafe(bool sideA) {
    return (sideA ? IsSideAKingAttacked() : IsSideBKingAttacked()) == 0;
}

} // namespace

void StartFreshEngine() {
    ResetEngineState();
    BuildPieceTables();
    HT.HashEntryCount = 4096;
    AllocateHashTables();
}

bool SetUpFen(const std::string& fen, bool turned) {
    std::string error;
    if (!LoadFen(fen, error)) return false;
    if (turned) TurnGame();
    return true;
}

std::vector<std::string> LegalMoveTexts() {
    std::vector<std::string> moves;
    bool sideA = SideAToMove();
    uint8_t last = GenerateAtRoot();
    if (last == NoMoves) return moves;
    // The loop is inclusive because last is the index of the final move, not a count.
    for (int i = 0; i <= last; ++i) {
        std::string text = PerftMoveText(uint8_t(i), 1);
        MakeMoveFull(uint8_t(i), 1);
        if (MoverSafe(sideA)) moves.push_back(text);
        UnmakeMove(uint8_t(i), 1);
    }
    // The search board is restored from the game board once the trial moves are done.
    CopyGameBoardToSearchBoard();
    // The list is sorted so that callers can compare lists by plain equality.
    std::sort(moves.begin(), moves.end());
    return moves;
}

bool PlayGameMove(const std::string& text) {
    bool sideA = SideAToMove();
    uint8_t last = GenerateAtRoot();
    if (last == NoMoves) return false;
    for (int i = 0; i <= last; ++i) {
        if (PerftMoveText(uint8_t(i), 1) != text) continue;
        uint8_t from = G.MoveFrom[1][i], to = G.MoveTo[1][i];
        // Read before the move is made: a piece code with last digit 1, or any capture onto a
        // non-empty square, resets the fifty-move clock below.
        bool irreversible = G.SearchBoard[from] % 10 == 1 || G.SearchBoard[to] != EmptySquare;
        MakeMoveFull(uint8_t(i), 1);
        // An entry with the right text that leaves the mover in check is undone, and the scan goes
        // on.
        if (!MoverSafe(sideA)) {
            UnmakeMove(uint8_t(i), 1);
            continue;
        }
        for (int sq = 21; sq <= 98; ++sq)
            if (G.GameBoard[sq] != BorderSquare) G.GameBoard[sq] = G.SearchBoard[sq];
        // The made move leaves the new position's rights in the ply-2 slots; they become the
        // game's ply-0 state.
        G.CastlingRights[0] = G.CastlingRights[2];
        G.EnPassantFile[0] = G.EnPassantFile[2];
        G.InCheckA[0] = IsSideAKingAttacked();
        G.InCheckB[0] = IsSideBKingAttacked();
        RecordPlayedMove(from, to, G.MovePromotion[1][i]);
        if (sideA)
            ++G.MoveCountA;
        else
            ++G.MoveCountB;

        // The clock is incremented and then zeroed for irreversible moves. Because it also indexes
        // the repetition history, a capture restarts that history at slot 0.
        G.HalfMoveClock = uint8_t(G.HalfMoveClock + 1);
        if (irreversible) G.HalfMoveClock = 0;
        int k = G.HalfMoveClock;
        G.RepetitionHash[k] = ComputeHashIndex(sideA ? 0 : 1, G.CastlingRights[0], G.EnPassantFile[0]);
        G.RepetitionCheck[k] = HT.NodeHashCheck16;
        G.RepetitionSide[k] = G.SideToMove;
        // SideToMove alternates between 0 and 1.
        G.SideToMove = uint8_t(1 - G.SideToMove);
        return true;
    }
    // No legal entry matched the text: the search board is restored and nothing is played.
    CopyGameBoardToSearchBoard();
    return false;
}

void RandomPlayout(uint32_t seed, int plies, bool turnAtRandom,
                   const std::function<void(const std::vector<std::string>& moves)>& visit) {
    std::mt19937 random(seed);
    std::vector<std::string> played;
    for (int n = 0;; ++n) {
        // visit runs before the stop test, so a full playout visits plies + 1 positions, the start
        // and the end included.
        visit(played);
        std::vector<std::string> moves = LegalMoveTexts();
        if (n == plies || moves.empty()) return;
        // Short-circuiting means random() is drawn for turning only when turnAtRandom is set, so
        // the same seed picks different moves with and without it.
        if (turnAtRandom && random() % 4 == 0) TurnGame();
        const std::string& move = moves[random() % moves.size()];
        // The result is ignored because the text came from LegalMoveTexts, so it is found.
        PlayGameMove(move);
        played.push_back(move);
    }
}

std::string UniqueTempPath(const std::string& stem) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "_" + test->name() : "none";
    for (char& c : name)
        if (c == '/') c = '_';
    return testing::TempDir() + stem + "_" + name + "_" + std::to_string(getpid());
}
