/*
 * Decides whether the game on the game position has ended and announces it. Ply 2 is scratch: its
 * rights and check flags come from ply 0, moves are generated there, and each is made on a fresh
 * copy of the game board to count the legal ones. With none it is mate or stalemate; otherwise the
 * 50-move, repetition and, where the build allows it, material rules are tested, and each result
 * found sets ForceMode.
 */
#include "engine/gameend.h"

#include <cstdio>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/builds.h"
#include "engine/log.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/output.h"
#include "engine/state.h"

namespace {

struct ResultTexts {
    const char* Claim;
    const char* Log;
};

// Indexed by GameResult, so its rows keep the enum's order.
constexpr ResultTexts Texts[] = {
    {"0-1 {Tarvenox claims: Black gave checkmate}", "Game-result: 0-1 Black gave checkmate"},
    {"1-0 {Tarvenox claims: White gave checkmate}", "Game-result: 1-0 White gave checkmate"},
    {"1/2-1/2 {Tarvenox claims: Draw by stalemate}", "Game-result: 1/2-1/2 Draw by stalemate"},
    {"1/2-1/2 {Tarvenox claims: Draw by 50 move rule}", "Game-result: 1/2-1/2 Draw by 50 move rule"},
    {"1/2-1/2 {Tarvenox claims: Draw by 3x repetition}", "Game-result: 1/2-1/2 Draw by 3x repetition"},
    {"1/2-1/2 {Tarvenox claims: Draw by insufficient material}",
     "Game-result: 1/2-1/2 Draw by insufficient material"},
};

void Announce(GameResult result) {
    Out.GameResultAnnounced(result);
    G.ForceMode = 1;
}

bool IsThirdRepetition() {
    int now = G.HalfMoveClock;
    // Entries are stored under the half-move clock, so only positions since the last clock reset
    // are compared; at 0 there is none before.
    if (now == 0) return false;
    int seen = 0;
    for (int k = 0; k < now; ++k)
        if (G.RepetitionHash[k] == G.RepetitionHash[now] && G.RepetitionCheck[k] == G.RepetitionCheck[now] &&
            G.RepetitionSide[k] == G.RepetitionSide[now])
            ++seen;
    // Two earlier matches make the current position the third occurrence.
    return seen >= 2;
}

bool IsInsufficientMaterial() {
    int16_t counts[21] = {};
    for (int row = 0; row < 8; ++row)
        for (int sq = 21 + 10 * row; sq <= 28 + 10 * row; ++sq) ++counts[G.SearchBoard[sq] % 21];
    // Example: king and bishop against king counts one minor piece and holds; a knight on each
    // side counts two and does not.
    return counts[PawnA] == 0 && counts[PawnB] == 0 && counts[KingA] == 1 && counts[KingB] == 1 &&
           counts[RookA] + counts[QueenA] + counts[RookB] + counts[QueenB] == 0 &&
           counts[KnightA] + counts[BishopA] + counts[KnightB] + counts[BishopB] < 2;
}

// sideA: the side to move is side A.
void CheckGameEnd(bool sideA) {
    const uint8_t ply = 2;
    G.InCheckA[ply] = G.InCheckA[0];
    G.InCheckB[ply] = G.InCheckB[0];
    G.CastlingRights[ply] = G.CastlingRights[0];
    G.EnPassantFile[ply] = G.EnPassantFile[0];

    // The moves are generated on the game position itself.
    CopyGameBoardToSearchBoard();
    uint8_t last = sideA ? GenerateSideAMoves(ply, 0) : GenerateSideBMoves(ply, 0);
    int legal = 0;
    if (last != NoMoves) {
        // last is the index of the final entry, so the loop is inclusive.
        for (int i = 0; i <= last; ++i) {
            CopyGameBoardToSearchBoard();
            MakeMoveFull(uint8_t(i), ply);
            if ((sideA ? IsSideAKingAttacked() : IsSideBKingAttacked()) == 0) ++legal;
        }
    }
    // Leaves the search board on the game position after the trial moves.
    CopyGameBoardToSearchBoard();

    if (legal == 0) {
        bool inCheck = (sideA ? G.InCheckA[ply] : G.InCheckB[ply]) == 1;
        if (!inCheck)
            Announce(DrawStalemate);
        else {
            // Side B is White unflipped, side A is White flipped.
            bool whiteMated = sideA ? G.BoardFlipped == 1 : G.BoardFlipped == 0;
            // Example: sideA with BoardFlipped 1 means side A is White and is mated.
            Announce(whiteMated ? WhiteMated : BlackMated);
        }
        return;
    }
    // A clock of 100 half-moves is 50 moves by each side.
    if (G.HalfMoveClock > 99) Announce(DrawFiftyMoves);
    if (IsThirdRepetition()) Announce(DrawRepetition);
    if (Rules.InsufficientMaterialClaim && IsInsufficientMaterial()) Announce(DrawMaterial);
}

ResultTexts ResultTextsOf(GameResult result) {
    if (result == WhiteMated) return {Rules.MateClaimBlack, Rules.MateLogBlack}; // the build's wording
    if (result == BlackMated) return {Rules.MateClaimWhite, Rules.MateLogWhite};
    return Texts[result];
}

} // namespace

const char* GameResultLogText(GameResult result) {
    return ResultTextsOf(result).Log;
}

void AnnounceGameResult(GameResult result) {
    std::printf("%s\n", ResultTextsOf(result).Claim);
    std::fflush(stdout);
    WriteLog(GameResultLogText(result));
}

void CheckGameEndSideB() {
    CheckGameEnd(false);
}
void CheckGameEndSideA() {
    CheckGameEnd(true);
}
