// PGN files of games really played through the engine unit, read back by pgn-extract: its moves
// must be the moves played and its final position the game's.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/state.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game_record_util.h"
#include "pgn_util.h"
#include "unit_game_util.h"

namespace {

class UnitPgnGamesTest : public testing::Test {
  protected:
    void SetUp() override {
        EnterTestDirectory(std::string("unit_pgn_games_") +
                           testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { LeaveTestDirectory(); }
};

// A game at three minutes from the start (fen nullptr) or a set-up position, the user on userColour.
void StartGame(uint32_t seed, uint8_t userColour, const char* fen) {
    StartUnit(seed);
    SelectTimeControlRow(16);
    ResetClocks();
    if (fen)
        SetUpFenPosition(fen, userColour);
    else
        StartNewGame(userColour == 1 ? 1 : 0, 17);
    ParseTimeControl(TC.CurrentLevelCommand);
    ComputeMoveTime(TC.ClockSeconds);
}

GameScript QuickScript(uint32_t seed, int maxHalfMoves) {
    GameScript script;
    script.Seed = seed;
    script.MaxHalfMoves = maxHalfMoves;
    script.HundredthsPerSlice = 25; // fewer slices per move: the games stay quick
    script.MaxUserSlices = 12;
    return script;
}

std::string Tags(const char* white, const char* black, const char* result) {
    return std::string("[Event \"Chessgame with Tarvenox-3D\"]\n[Date \"????.??.??\"]\n[White \"") + white +
           "\"]\n[Black \"" + black + "\"]\n[Result \"" + result + "\"]\n[Timecontrol \"180\"]\n";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(UnitPgnGamesTest, ScriptedGameEndingInMate) {
    StartGame(12, 1, nullptr);
    const GameRun run = PlayScriptedGame(QuickScript(12, 160));
    ASSERT_TRUE(run.Ended) << "the scripted game did not end within 160 half-moves";
    ASSERT_NE(run.Status.find("checkmate"), std::string::npos) << run.Status;
    ASSERT_EQ(run.Moves.size(), static_cast<size_t>(G.HalfMoveCount));
    SavePgn("game1", TC.CurrentTimeControlText);

    const std::string file = ReadTextFile("game1.pgn");
    const char* result = run.Status[0] == 'w' ? "1-0" : "0-1";
    EXPECT_TRUE(file.starts_with(Tags("Tarvenox-3D 2.4", "You", result) + "\n")) << file;
    EXPECT_TRUE(file.ends_with(std::string(" ") + result + "\n")) << file;
    // The mating move carries the check mark.
    std::string last;
    GetMoveText(last, static_cast<int16_t>(G.HalfMoveCount - 1));
    EXPECT_TRUE(last.ends_with("+")) << last;
    ExpectPgnOfGame("game1.pgn", run.Moves);
}

// Fifteen move pairs of a real game, the last one short of its second half-move: six pairs a line,
// the odd pair ends in two blanks, no result.
TEST_F(UnitPgnGamesTest, ScriptedGameCutUnfinishedKeepsTheLayout) {
    StartGame(21, 0, nullptr);
    const GameRun run = PlayScriptedGame(QuickScript(21, 29));
    ASSERT_FALSE(run.Ended) << run.Status;
    ASSERT_EQ(G.HalfMoveCount, 29);
    ASSERT_EQ(run.Moves.size(), 29u);
    SavePgn("game3", TC.CurrentTimeControlText);

    std::string moveText;
    for (int k = 1; k <= 15; ++k) {
        std::string first, second;
        GetMoveText(first, static_cast<int16_t>(2 * k - 2));
        if (k < 15) GetMoveText(second, static_cast<int16_t>(2 * k - 1));
        ASSERT_FALSE(first.empty());
        ASSERT_EQ(first.find(' '), std::string::npos) << first;
        moveText += std::to_string(k) + ". " + first + " " + second + " ";
        if (k % 6 == 0) moveText += "\n";
    }
    const std::string file = ReadTextFile("game3.pgn");
    EXPECT_EQ(file, Tags("You", "Tarvenox-3D 2.4", "*") + "\n" + moveText + "*\n");
    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_TRUE(lines[7].starts_with("1. ") && lines[8].starts_with("7. ") && lines[9].starts_with("13. "));
    EXPECT_TRUE(lines[9].ends_with("  *")) << lines[9];
    ExpectPgnOfGame("game3.pgn", run.Moves);
}

// The computer's king can only step between h8 and h7 and the user's knight shuffles: the third
// occurrence of the set-up position is a draw, claimed after the computer's fourth move when the
// user moved first, after the user's fourth move when the computer did.
struct RepetitionCase {
    const char* Fen;
    const char* Moves[8];
    const char* MoveText;
};

const RepetitionCase RepetitionCases[] = {
    {"7k/5K2/8/6P1/8/8/8/N7 w - - 0 1",
     {"a1b3", "h8h7", "b3a1", "h7h8", "a1b3", "h8h7", "b3a1", "h7h8"},
     "1. Nb3 Kh7 2. Na1 Kh8 3. Nb3 Kh7 4. Na1 Kh8 1/2-1/2\n"},
    {"7k/5K2/8/6P1/8/8/8/N7 b - - 0 1",
     {"h8h7", "a1b3", "h7h8", "b3a1", "h8h7", "a1b3", "h7h8", "b3a1"},
     "1. Kh7 Nb3 2. Kh8 Na1 3. Kh7 Nb3 4. Kh8 Na1 1/2-1/2\n"},
};

TEST_F(UnitPgnGamesTest, DrawByRepetitionWithTheUserScripted) {
    for (const RepetitionCase& c : RepetitionCases) {
        SCOPED_TRACE(c.Fen);
        StartGame(5, 0, c.Fen);
        const GameScript script = QuickScript(5, 20);
        std::vector<std::string> moves;
        for (const char* expected : c.Moves) {
            ASSERT_NE(GetTurnState(), 2) << "a claim before half-move " << moves.size() + 1;
            if (GetTurnState() == 0) {
                moves.push_back(PlayComputerMove(script));
                ASSERT_EQ(moves.back(), expected);
            } else {
                ASSERT_EQ(PlayUserMove(expected, 4, script), 1) << expected;
                moves.push_back(expected);
            }
        }
        std::string status;
        GetStatusText(status);
        EXPECT_EQ(GetTurnState(), 2);
        EXPECT_EQ(status, "the game ends with draw by 3x repetition.");
        SavePgn("game2", TC.CurrentTimeControlText);

        EXPECT_EQ(ReadTextFile("game2.pgn"), Tags("You", "Tarvenox-3D 2.4", "1/2-1/2") +
                                                 "[SetUp \"1\"]\n[FEN \"" + c.Fen + "\"]\n\n" + c.MoveText);
        ExpectPgnOfGame("game2.pgn", moves);
    }
}

// Black (the user) moves first; both sides may castle and d4xe3 en passant is open.
TEST_F(UnitPgnGamesTest, SetUpGameWithBlackToMoveCastlingAndEnPassant) {
    const char* fen = "r3k2r/ppp2ppp/8/8/3pP3/8/PPP2PPP/R3K2R b KQkq e3 0 1";
    StartGame(31, 1, fen);
    ASSERT_EQ(GetTurnState(), 1);
    const GameRun run = PlayScriptedGame(QuickScript(31, 21));
    ASSERT_GE(run.Moves.size(), 1u);
    // The scripted user takes an en-passant capture when it can.
    EXPECT_EQ(run.Moves[0], "d4e3");
    std::string first;
    GetMoveText(first, 0);
    EXPECT_EQ(first, "dxe3ep");
    SavePgn("game4", TC.CurrentTimeControlText);

    const std::string file = ReadTextFile("game4.pgn");
    const std::string head = "[White \"Tarvenox-3D 2.4\"]\n[Black \"You\"]\n";
    EXPECT_NE(file.find(head), std::string::npos) << file;
    EXPECT_NE(
        file.find(std::string("[Timecontrol \"180\"]\n[SetUp \"1\"]\n[FEN \"") + fen + "\"]\n\n1. dxe3ep "),
        std::string::npos)
        << file;
    ExpectPgnOfGame("game4.pgn", run.Moves);
}

// The user takes en passant at once, then promotes to a knight the computer cannot stop.
TEST_F(UnitPgnGamesTest, UserEnPassantAndUnderpromotion) {
    StartGame(41, 0, "4k3/1P4p1/8/3pP3/8/8/6P1/4K3 w - d6 0 1");
    const GameScript script = QuickScript(41, 60);
    std::vector<std::string> moves;
    ASSERT_EQ(PlayUserMove("e5d6", 0, script), 1);
    moves.push_back("e5d6");
    std::string text;
    GetMoveText(text, 0);
    EXPECT_EQ(text, "exd6ep");
    EXPECT_EQ(GetLastCaptured(), PawnA);
    moves.push_back(PlayComputerMove(script));
    ASSERT_NE(moves.back(), "");
    ASSERT_EQ(PlayUserMove("b7b8n", 4, script), 1);
    moves.push_back("b7b8n");
    GetMoveText(text, 2);
    EXPECT_TRUE(text == "b8=N" || text == "b8=N+") << text;
    EXPECT_EQ(G.PlayedPromotion[2], KnightB);

    const GameRun run = PlayScriptedGame(script);
    moves.insert(moves.end(), run.Moves.begin(), run.Moves.end());
    ASSERT_EQ(moves.size(), static_cast<size_t>(G.HalfMoveCount));
    SavePgn("game5", TC.CurrentTimeControlText);
    const std::string file = ReadTextFile("game5.pgn");
    EXPECT_NE(file.find("\n\n1. exd6ep "), std::string::npos) << file;
    EXPECT_NE(file.find(" 2. b8=N"), std::string::npos) << file;
    ExpectPgnOfGame("game5.pgn", moves);
}

TEST_F(UnitPgnGamesTest, GamesWithoutMoves) {
    // A new game saved at once.
    StartGame(51, 0, nullptr);
    SavePgn("game1", TC.CurrentTimeControlText);
    EXPECT_EQ(ReadTextFile("game1.pgn"), Tags("You", "Tarvenox-3D 2.4", "*") + "\n*\n");
    ExpectPgnOfGame("game1.pgn", {});

    // A set-up position in which the computer, to move, is stalemated: over before any move.
    const char* fen = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
    StartGame(52, 0, fen);
    EXPECT_EQ(GetTurnState(), 2);
    SavePgn("game2", TC.CurrentTimeControlText);
    EXPECT_EQ(ReadTextFile("game2.pgn"), Tags("You", "Tarvenox-3D 2.4", "1/2-1/2") +
                                             "[SetUp \"1\"]\n[FEN \"" + fen + "\"]\n\n1/2-1/2\n");
    ExpectPgnOfGame("game2.pgn", {});
}

} // namespace
