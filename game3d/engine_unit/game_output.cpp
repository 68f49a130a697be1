/*
 * Supplies the engine's output routines for the game. New-game and game-end announcements go to
 * the log and to the status text, and thinking lines go to ShowThinkingLine.
 */
#include "game3d/engine_unit/game_output.h"

#include "engine/log.h"
#include "engine/search_state.h"
#include "game3d/engine_unit/thinking_display.h"
#include "game3d/engine_unit/unit_state.h"

namespace {

// The first letters w, b and t are what the PGN result token reads; a value not listed here gives
// the empty text.
const char* StatusSentence(GameResult result) {
    switch (result) {
    case WhiteMated: return "black wins the game with checkmate.";
    case BlackMated: return "white wins the game with checkmate.";
    case DrawStalemate: return "the game ends with draw by stalemate.";
    case DrawFiftyMoves: return "the game ends with draw by the 50 move rule.";
    case DrawRepetition: return "the game ends with draw by 3x repetition.";
    case DrawMaterial: return "the game ends with draw by insufficient material.";
    }
    return "";
}

} // namespace

void AnnounceGameNewGame() {
    U.PonderMove = {0, 0};
    U.ExpectedReply = {0, 0};
    U.PonderActive = 0;
    U.PonderDepth = NoPonderDepth;
    U.ThinkingLine.clear();
    // A new game leaves IterationDepth at 2, so GetCompletedDepth reports 1.
    Sr.IterationDepth = 2;
    WriteLog("Starting new game");
    LogBoard();
    WriteLog("Ready to play! Goodluck");
    U.StatusText = "game not finished";
}

void AnnounceGameEnd(GameResult result) {
    WriteLog(GameResultLogText(result));
    U.StatusText = StatusSentence(result);
}

EngineOutput GameOutput() {
    return EngineOutput{AnnounceGameNewGame, AnnounceGameEnd, ShowThinkingLine};
}
