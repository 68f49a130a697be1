/*
 * Plays a move of the ply-1 list on the game position: it is made on the search board, whose
 * squares, rights and check flags then become the game state, and a repetition entry is stored
 * under the half-move clock; also formats scores in pawns.
 */
#include "engine/game_move.h"

#include <cstdlib>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/hash.h"
#include "engine/makemove.h"
#include "engine/state.h"

void MakeOnGamePosition(uint8_t index) {
    const uint8_t from = G.MoveFrom[1][index], to = G.MoveTo[1][index];
    CopyGameBoardToSearchBoard();
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    MakeMoveFull(index, 1);

    G.HalfMoveClock += 1;
    // Read before the board is copied back, while the game board still shows the mover and the
    // target's old code.
    if (G.GameBoard[from] == PawnA || G.GameBoard[to] > 10) G.HalfMoveClock = 0;
    G.RepetitionHash[G.HalfMoveClock] = ComputeHashIndex(0, G.CastlingRights[2], G.EnPassantFile[2]);
    // ComputeHashIndex sets NodeHashCheck16, so this store must follow it.
    G.RepetitionCheck[G.HalfMoveClock] = HT.NodeHashCheck16;
    G.RepetitionSide[G.HalfMoveClock] = G.SideToMove;

    for (int row = 0; row < 8; ++row)
        for (int f = 0; f < 8; ++f) G.GameBoard[21 + 10 * row + f] = G.SearchBoard[21 + 10 * row + f];
    G.CastlingRights[0] = G.CastlingRights[2];
    G.EnPassantFile[0] = G.EnPassantFile[2];
    G.InCheckA[0] = IsSideAKingAttacked();
    G.InCheckB[0] = IsSideBKingAttacked();

    RecordPlayedMove(from, to, G.MovePromotion[1][index]);
    G.MoveCountA += 1;
}

std::string KibitzScoreText(int16_t score) {
    int s = score == -1 ? 0 : score;
    int a = std::abs(s);
    std::string cents = std::to_string(a % 100);
    if (a % 100 < 10) cents = "0" + cents;
    return std::string(s < 0 ? "-" : "") + std::to_string(a / 100) + "." + cents;
}
