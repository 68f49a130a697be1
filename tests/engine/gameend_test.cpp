// Game-end claims on standard output and result lines in the log, in both orientations.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/board.h"
#include "engine/gameend.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

struct Output {
    std::string Console;
    std::string Log;
};

std::string LogPath() {
    return UniqueTempPath("gameend_test.log");
}

void StartLoggedEngine() {
    StartFreshEngine();
    std::remove(LogPath().c_str());
    Cfg.LoggingOn = 1;
    Cfg.LogFile = LogPath();
}

// The game-end test of the side to move, as the console runs it after each move.
Output CheckSideToMove() {
    testing::internal::CaptureStdout();
    if (G.SideToMove == G.BoardFlipped)
        CheckGameEndSideB();
    else
        CheckGameEndSideA();
    Output out;
    out.Console = testing::internal::GetCapturedStdout();
    std::ifstream log(LogPath());
    std::stringstream text;
    text << log.rdbuf();
    out.Log = text.str();
    return out;
}

struct ClaimCase {
    const char* Name;
    const char* Fen;
    const char* Console; // every claim line, in order
    const char* Log;
};

const ClaimCase Cases[] = {
    {"white mated", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
     "0-1 {Tarvenox claims: Black gave checkmate}\n", "Game-result: 0-1 Black gave checkmate\n"},
    {"black mated", "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4",
     "1-0 {Tarvenox claims: White gave checkmate}\n", "Game-result: 1-0 White gave checkmate\n"},
    {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Tarvenox claims: Draw by stalemate}\n",
     "Game-result: 1/2-1/2 Draw by stalemate\n"},
    // Stalemate ends the test: no 50-move claim beside it.
    {"stalemate at 120", "7k/5Q2/6K1/8/8/8/8/8 b - - 120 1", "1/2-1/2 {Tarvenox claims: Draw by stalemate}\n",
     "Game-result: 1/2-1/2 Draw by stalemate\n"},
    {"50 moves", "4k3/8/8/8/8/8/4P3/4K2R w - - 100 80", "1/2-1/2 {Tarvenox claims: Draw by 50 move rule}\n",
     "Game-result: 1/2-1/2 Draw by 50 move rule\n"},
    {"99 half-moves", "4k3/8/8/8/8/8/4P3/4K2R w - - 99 80", "", ""},
    {"king and bishop", "4k3/8/8/8/8/8/8/2B1K3 b - - 0 1",
     "1/2-1/2 {Tarvenox claims: Draw by insufficient material}\n",
     "Game-result: 1/2-1/2 Draw by insufficient material\n"},
    {"king and knight", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1",
     "1/2-1/2 {Tarvenox claims: Draw by insufficient material}\n",
     "Game-result: 1/2-1/2 Draw by insufficient material\n"},
    {"bare kings at 100", "4k3/8/8/8/8/8/8/4K3 w - - 100 1",
     "1/2-1/2 {Tarvenox claims: Draw by 50 move rule}\n"
     "1/2-1/2 {Tarvenox claims: Draw by insufficient material}\n",
     "Game-result: 1/2-1/2 Draw by 50 move rule\nGame-result: 1/2-1/2 Draw by insufficient material\n"},
    {"knight against knight", "4k1n1/8/8/8/8/8/8/1N2K3 w - - 0 1", "", ""},
    {"bishop against bishop", "4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", "", ""},
    {"king and pawn", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", "", ""},
    {"king and rook", "4k3/8/8/8/8/8/8/R3K3 b - - 0 1", "", ""},
};

TEST(GameEnd, ClaimAndLogLinesInBothOrientations) {
    for (const ClaimCase& c : Cases) {
        for (bool turned : {false, true}) {
            StartLoggedEngine();
            ASSERT_TRUE(SetUpFen(c.Fen, turned)) << c.Name;
            Output out = CheckSideToMove();
            std::string console = c.Console, log = c.Log;
            EXPECT_EQ(out.Console, console) << c.Name << (turned ? " turned" : "");
            EXPECT_EQ(out.Log, log) << c.Name << (turned ? " turned" : "");
            EXPECT_EQ(G.ForceMode, console.empty() ? 0 : 1) << c.Name;
            // The search board is left on the game position.
            for (int sq = 21; sq <= 98; ++sq) ASSERT_EQ(G.SearchBoard[sq], G.GameBoard[sq]) << c.Name;
        }
    }
}

// Knights out and back twice: the start position occurs for the third time after the eighth move.
// turnAt: the game is turned before that move (as the console does), -1 never.
TEST(GameEnd, ThirdRepetitionIsClaimedOnce) {
    const char* dance[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
    for (int turnAt : {-1, 0, 3, 6}) {
        StartLoggedEngine();
        ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        for (int i = 0; i < 8; ++i) {
            if (i == turnAt) TurnGame();
            ASSERT_TRUE(PlayGameMove(dance[i]));
            Output out = CheckSideToMove();
            if (i < 7) {
                ASSERT_EQ(out.Console, "") << "move " << i << " turnAt " << turnAt;
            } else {
                EXPECT_EQ(out.Console, "1/2-1/2 {Tarvenox claims: Draw by 3x repetition}\n") << turnAt;
                EXPECT_EQ(out.Log, "Game-result: 1/2-1/2 Draw by 3x repetition\n") << turnAt;
                EXPECT_EQ(G.ForceMode, 1);
            }
        }
    }
}

TEST(GameEnd, FiftyMovesComeBeforeRepetition) {
    const char* dance[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
    StartLoggedEngine();
    ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 92 1", true));
    for (const char* m : dance) ASSERT_TRUE(PlayGameMove(m));
    Output out = CheckSideToMove();
    EXPECT_EQ(out.Console, "1/2-1/2 {Tarvenox claims: Draw by 50 move rule}\n"
                           "1/2-1/2 {Tarvenox claims: Draw by 3x repetition}\n");
    EXPECT_EQ(out.Log,
              "Game-result: 1/2-1/2 Draw by 50 move rule\nGame-result: 1/2-1/2 Draw by 3x repetition\n");
}

// The board of the start comes back with Black to move after a rook's tempo move: its third
// occurrence with Black to move is claimed, not the third board counted with White's.
TEST(GameEnd, RepetitionNeedsTheSameSideToMove) {
    const char* moves[] = {"a1a2", "e8d8", "a2a3", "d8e8", "a3a1", "e8d8", "a1a2",
                           "d8e8", "a2a1", "e8d8", "a1a2", "d8e8", "a2a1"};
    for (bool turned : {false, true}) {
        StartLoggedEngine();
        ASSERT_TRUE(SetUpFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", turned));
        for (int i = 0; i < 13; ++i) {
            ASSERT_TRUE(PlayGameMove(moves[i]));
            Output out = CheckSideToMove();
            if (i < 12)
                ASSERT_EQ(out.Console, "") << i;
            else
                EXPECT_EQ(out.Console, "1/2-1/2 {Tarvenox claims: Draw by 3x repetition}\n");
        }
    }
}

} // namespace
