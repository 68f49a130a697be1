/*
 * Starts games and turns edited squares into the game position. When the computer plays White, the
 * engine's frame is the real board turned round. Squares, castling bits and en-passant files are
 * therefore mirrored into real terms for CheckSetUpPosition and the FEN, then mirrored back.
 * SetUpPosition resets the engine's game state and announces the new game. It then either ends the
 * game at once with the refusal text, or enters the position as the first repetition entry and
 * checks for a game end.
 */
#include "game3d/engine_unit/new_game.h"

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/gameend.h"
#include "engine/hash.h"
#include "engine/log.h"
#include "engine/output.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "game3d/engine_unit/unit_state.h"

namespace {

void ClearMoveTexts() {
    for (std::string& text : U.MoveTextList) text.clear();
}

// The letter comes from code % 10, so each piece must have the same last digit for both sides;
// codes outside both ranges read as '.'.
char LetterOf(uint8_t code, bool sideAWhite) {
    static const char letters[7] = {'.', 'p', 'n', 'b', 'r', 'q', 'k'};
    const bool sideA = code >= PawnA && code <= KingA;
    const bool sideB = code >= PawnB && code <= KingB;
    if (!sideA && !sideB) return '.';
    const char letter = letters[code % 10];
    const bool white = sideA == sideAWhite;
    return white ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// The game board and the set-up values in real terms; the engine's frame follows BoardFlipped.
RealPosition RealPositionOf(uint8_t computerWhite, uint8_t sideToMove, uint8_t castling, uint8_t enPassant) {
    RealPosition real{};
    for (int e = 0; e < 64; ++e) {
        // With the computer White, e 0 becomes real 63 (h1) and e 63 becomes 0 (a8).
        const int real64 = computerWhite == 1 ? 63 - e : e;
        real.Squares[real64] = LetterOf(G.GameBoard[21 + 10 * (e / 8) + e % 8], computerWhite == 1);
    }
    real.SideToMove = sideToMove;
    // Swaps the two low bits with the two high ones: 1 (the user's short castling) becomes 4
    // (Black short), and 12 becomes 3; applying the swap twice restores the value.
    real.Castling = computerWhite == 1 ? static_cast<uint8_t>(castling / 4 + 4 * (castling % 4)) : castling;
    real.EnPassantFile =
        enPassant < 8 && computerWhite == 1 ? static_cast<uint8_t>(7 - enPassant) : enPassant;
    // Any file above 7 is stored as NoEnPassant.
    if (real.EnPassantFile > 7) real.EnPassantFile = NoEnPassant;
    return real;
}

// The set-up position as entry 0 of a fresh repetition history.
void EnterSetUpPosition() {
    for (int i = 0; i < RepetitionSize; ++i) {
        G.RepetitionHash[i] = NeverMatchHash;
        G.RepetitionCheck[i] = 0;
        G.RepetitionSide[i] = 0;
    }
    // Side A is to move when SideToMove differs from BoardFlipped; the history entry records the
    // other side.
    const uint8_t sideAToMove = G.SideToMove != G.BoardFlipped ? 1 : 0;
    CopyGameBoardToSearchBoard();
    G.RepetitionHash[0] = ComputeHashIndex(sideAToMove, G.CastlingRights[0], G.EnPassantFile[0]);
    G.RepetitionCheck[0] = HT.NodeHashCheck16;
    G.RepetitionSide[0] = static_cast<uint8_t>(1 - G.SideToMove);
}

} // namespace

void StartNewGame(uint8_t computerWhite, int16_t secondsPerMove) {
    NewGame();
    ClearMoveTexts();
    U.SetUpFen.clear();
    U.LastCaptured = EmptySquare;
    if (computerWhite == 1) {
        // NewGame has just cleared the table and the pawn cache.
        TurnGamePosition();
        G.BoardFlipped = 1;
    }
    // 5 seconds give 500; the product is formed in 64 bits.
    Tm.FixedMoveTime = static_cast<int64_t>(secondsPerMove) * 100;
}

void SetUpPosition(uint8_t computerWhite, uint8_t sideToMove, uint8_t castling, uint8_t enPassant) {
    const uint8_t flipped = computerWhite == 1 ? 1 : 0;
    const uint8_t side = sideToMove == 1 ? 1 : 0;
    // Only the low four castling bits are kept, and the computer and side flags are reduced to 0
    // or 1.
    RealPosition real = RealPositionOf(flipped, side, castling & 15, enPassant);
    const SetUpCheck check = CheckSetUpPosition(real);
    if (check.Refusal == nullptr) {
        real.Castling = check.Castling;
        real.EnPassantFile = check.EnPassantFile;
    } else {
        real.Castling = 0;
        real.EnPassantFile = NoEnPassant;
    }
    // Back to the engine's frame.
    const uint8_t rights =
        flipped == 1 ? static_cast<uint8_t>(real.Castling / 4 + 4 * (real.Castling % 4)) : real.Castling;
    const uint8_t file = real.EnPassantFile < 8 && flipped == 1 ? static_cast<uint8_t>(7 - real.EnPassantFile)
                                                                : real.EnPassantFile;

    ResetPlyState(rights);
    ClearEvalCache();
    G.EnPassantFile[0] = file;
    G.BoardFlipped = flipped;
    G.SideToMove = side;
    ResetGameCounters();
    ResetGameSettings();
    G.OutOfBook = 1;
    G.SetUpFlag = 1;
    U.LastCaptured = EmptySquare;
    // The announcement sets the status to "game not finished", so it must come before the refusal
    // text written below.
    Out.NewGameAnnounced();
    ClearMoveTexts();

    CopyGameBoardToSearchBoard();
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    G.InCheckA[0] = IsSideAKingAttacked();
    G.InCheckB[0] = IsSideBKingAttacked();

    // The FEN is kept even for a refused position.
    U.SetUpFen = RealPositionFen(real);
    if (check.Refusal != nullptr) {
        // Nothing can be played from it: the game ends at once with the reason.
        G.ForceMode = 1;
        WriteLog(std::string("Position not playable: ") + check.Refusal);
        U.StatusText = check.Refusal;
        return;
    }
    EnterSetUpPosition();
    // Game-end check for the side to move: side A when SideToMove differs from BoardFlipped.
    if (G.SideToMove != G.BoardFlipped)
        CheckGameEndSideA();
    else
        CheckGameEndSideB();
}
