/*
 * Checks that the evaluation is colour-symmetric along random games. At each playout position
 * within the rook and queen limits, it evaluates the game position, turns the game, evaluates
 * again at the other ply parity, then turns back so the playout continues unturned. The search
 * board is recopied after every turn so that each evaluation, and the next playout move, reads the
 * current game board.
 */
#include "evaluate_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/board.h"
#include "engine/evaluate.h"
#include "engine/search_state.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

// Where the scan order (first rook, last queen) cannot break the symmetry.
bool WithinScanOrderLimits() {
    int rooksA = 0, rooksB = 0, queensA = 0, queensB = 0;
    // Squares 21 to 98 are scanned, and rooks and queens are counted for both sides.
    for (int sq = 21; sq <= 98; ++sq) {
        const uint8_t c = G.GameBoard[sq];
        rooksA += c == RookA;
        rooksB += c == RookB;
        queensA += c == QueenA;
        queensB += c == QueenB;
    }
    return rooksA <= 2 && rooksB <= 2 && queensA <= 1 && queensB <= 1;
}

int16_t EvaluateFullWindow(int ply) {
    G.Ply = uint8_t(ply);
    // Bounds of plus and minus 31000 open the evaluation window fully, so no score is cut at a
    // bound.
    Sr.EvalBoundLower = -31000;
    Sr.EvalBoundUpper = 31000;
    return EvaluatePosition();
}

} // namespace

void ExpectSymmetryAlongRandomGames(uint32_t firstSeed, uint32_t seeds, int plies) {
    for (uint32_t seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        RandomPlayout(seed, plies, true, [&](const std::vector<std::string>& moves) {
            if (!WithinScanOrderLimits()) return;
            // Cold throughout: every turn of the game empties the pawn cache.
            const int parity = int(moves.size() % 2);
            CopyGameBoardToSearchBoard();
            // The original takes ply 1 after an even number of moves and ply 2 after an odd one,
            // and the turned game takes the other. For example, after 3 moves the plies are 2 and
            // 1.
            const int16_t original = EvaluateFullWindow(1 + parity);
            TurnGame();
            CopyGameBoardToSearchBoard();
            const int16_t turned = EvaluateFullWindow(2 - parity);
            TurnGame();
            CopyGameBoardToSearchBoard();
            if (original == -1 && turned == -1) return;
            EXPECT_EQ(original, -turned) << "seed " << seed << " after " << moves.size() << " moves";
        });
    }
}
