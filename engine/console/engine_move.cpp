/*
 * Plays the move that the root search or the book left at Sr.RootBestIndex and reports it to the
 * interface. PlayEngineMove prints statistics and tests resignation only for searched moves, and
 * writes the "move" line unless force mode is on. It then adds the kibitz lines, makes the move on
 * the game position, tests for the game's end and hands the turn to the other side.
 */
#include "engine/console/engine_move.h"

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/builds.h"
#include "engine/console/console_io.h"
#include "engine/game_move.h"
#include "engine/gameend.h"
#include "engine/hash.h"
#include "engine/log.h"
#include "engine/makemove.h"
#include "engine/notation.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "engine/undo.h"

namespace {

void PrintStatistics(std::string& npsText) {
    const int64_t n = Sr.NodeCount;
    // Speed from elapsed hundredths, divided before multiplying: 500000 nodes over 250 give 2000 *
    // 100 = 200000; at 100 or less the node count itself stands.
    const int64_t rate = Tm.ElapsedTime > 100 ? (n / Tm.ElapsedTime) * 100 : n;
    std::string line = "Total nodes:" + std::to_string(n) + " n/sec:" + std::to_string(rate);
    int64_t q = 0;
    if (n > 100) {
        // n is above 100 here, so n / 100 is at least 1: 1000 nodes with 600 quiescence nodes give
        // 600 / 10 = 60 percent.
        q = Sr.QNodeCount / (n / 100);
        line +=
            Rules.QNodesText + std::to_string(q) + "% max depth:" + std::to_string(Sr.MaxDepthReached) + ")";
    }
    WriteLine(line);
    WriteLog("Total nodes: " + std::to_string(n));
    WriteLog("n/sec: " + std::to_string(rate));
    if (n > 100) WriteLog(Rules.QNodesLog + std::to_string(q) + "%");
    WriteLog("Max depth: " + std::to_string(Sr.MaxDepthReached));
    npsText = std::to_string(rate).substr(0, 10);
}

void TestResignation() {
    // The threshold is in pawns and the score in hundredths of one, so a threshold of 5 resigns
    // below -500, and only past depth 6 after more than a second of thinking.
    if (Cfg.ResignThreshold > 0 && Sr.RootScore < -(Cfg.ResignThreshold * 100) && Sr.IterationDepth > 6 &&
        Tm.ElapsedTime > 99) {
        if (G.BoardFlipped == 0) {
            WriteLine("1-0 {Tarvenox claims: Black resigns}");
            WriteLog("Game-result: 1-0 Tarvenox resigns");
        } else {
            WriteLine("0-1 {Tarvenox claims: White resigns}");
            WriteLog("Game-result: 0-1 Tarvenox resigns");
        }
        // This is set before the "move" line below is tested, so a resigning engine never sends
        // its move.
        G.ForceMode = 1;
    }
}

char PromotionLetter(uint8_t code) {
    switch (code) {
    case KnightA:
    case KnightB: return 'n';
    case BishopA:
    case BishopB: return 'b';
    case RookA:
    case RookB: return 'r';
    default: return 'q';
    }
}

// 2.1 and 2.0: depth, deepest ply, score, nodes, q-node share and speed on one line.
void PrintOldKibitz(const std::string& npsText) {
    const int64_t n = Sr.NodeCount;
    // The share in percent; below 100 nodes the statistics' division by hundreds would divide by 0.
    const int64_t q = n >= 100 ? Sr.QNodeCount / (n / 100) : n > 0 ? Sr.QNodeCount * 100 / n : 0;
    WriteLine("tellics kibitz ply:" + std::to_string(Sr.KibitzDepth) +
              "(mx:" + std::to_string(Sr.MaxDepthReached) + ") scr:" + KibitzScoreText(Sr.RootScore) +
              " nodes:" + std::to_string(n) + " q:" + std::to_string(q) + "% nps:" + npsText);
    if (Cfg.KibitzMode > 1) WriteLine("tellics kibitz pv: " + Sr.KibitzPv);
}

void PrintKibitz(const std::string& npsText) {
    if (Sr.FoundInBook) {
        WriteLine("tellics kibitz Found in openingbook.");
        return;
    }
    if (!Rules.DepthKibitzLine) {
        PrintOldKibitz(npsText);
        return;
    }
    WriteLine("tellics kibitz depth:" + std::to_string(Sr.KibitzDepth) +
              " score:" + KibitzScoreText(Sr.RootScore) + " nodes:" + std::to_string(Sr.NodeCount) +
              " nps:" + npsText + " legalmoves:" + std::to_string(G.LastMoveIndex[1] + 1));
    if (Cfg.KibitzMode > 1) WriteLine("tellics kibitz pv: " + Sr.KibitzPv);
}

} // namespace

void PlayEngineMove() {
    const uint8_t index = Sr.RootBestIndex;
    const uint8_t from = G.MoveFrom[1][index], to = G.MoveTo[1][index];
    WriteLog("My move: " + MoveToCoordinates(from, to));

    std::string npsText;
    if (!Sr.FoundInBook) {
        PrintStatistics(npsText);
        TestResignation();
    }
    if (G.ForceMode == 0) {
        std::string line = "move " + MoveToCoordinates(from, to);
        // GameBoard is read here, before MakeOnGamePosition below moves the piece away.
        if (Rules.PromotionLetterInMove && G.GameBoard[from] == PawnA && to >= 91)
            line += PromotionLetter(G.MovePromotion[1][index]);
        WriteLine(line);
    }
    if (Cfg.KibitzMode != 0) PrintKibitz(npsText);

    SaveUndoPoint();
    MakeOnGamePosition(index);
    CheckGameEndSideB();
    if (Cfg.ConsoleMode == 1) {
        PrintBoard();
        LogBoard();
    }
    G.SideToMove ^= 1;
    if (!Sr.FoundInBook) AgeHashTable();
    Tm.ClockMode = 0;
    // A zero node count is what the main loop reads as no search in progress, so the next engine
    // turn starts a fresh search.
    Sr.NodeCount = 0;
    Sr.QNodeCount = 0;
    Sr.MaxDepthReached = 0;
}
