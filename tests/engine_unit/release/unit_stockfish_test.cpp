// Whole games against Stockfish: it plays the user's side through EnterUserMove while the computer
// thinks in slices at a fast control and ponders on the user's time. Every move Stockfish finds
// must be taken, and the saved PGN must hold the game as played.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../game_record_util.h"
#include "../unit_game_util.h"
#include "engine/state.h"
#include "game3d/engine_unit/engine_unit.h"
#include "tests/stockfish_peer.h"

namespace {

// The first line of the peer that starts with `prefix`; "" when the peer ends first.
std::string WaitFor(StockfishPeer& peer, const std::string& prefix) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, peer.Out)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
}

// Stockfish's move in the position, "(none)" when it has none.
std::string BestMove(StockfishPeer& peer, const std::string& position, int movetime) {
    peer.Send(position);
    peer.Send("go movetime " + std::to_string(movetime));
    const std::string line = WaitFor(peer, "bestmove ");
    const size_t end = line.find(' ', 9);
    return line.substr(9, end == std::string::npos ? std::string::npos : end - 9);
}

struct StockfishGame {
    const char* Name;
    uint32_t Seed;
    uint8_t UserColour; // 0 White, 1 Black
    const char* Fen;    // nullptr: from the start
    int SkillLevel;     // Stockfish's, 0..20
};

const StockfishGame Games[] = {
    {"UserWhiteSkill0", 61, 0, nullptr, 0},
    {"UserBlackSkill2", 62, 1, nullptr, 2},
    {"UserWhiteFullStrength", 63, 0, nullptr, 20},
    {"EditedUserBlackSkill1", 64, 1, "r3k2r/ppp2ppp/2n5/3pP3/8/2N5/PPP2PPP/R3K2R b KQkq - 0 1", 1},
};

// Test names in ctest show the game's name, not its bytes.
void PrintTo(const StockfishGame& game, std::ostream* out) {
    *out << game.Name;
}

constexpr int MaxHalfMoves = 150;

class UnitStockfishTest : public testing::TestWithParam<StockfishGame> {
  protected:
    void SetUp() override {
        if (access(StockfishPath, X_OK) != 0) GTEST_SKIP() << "no " << StockfishPath;
        std::signal(SIGPIPE, SIG_IGN);
        EnterTestDirectory(std::string("unit_stockfish_") + GetParam().Name);
        entered_ = true;
        ASSERT_TRUE(peer_.Start());
        peer_.Send("uci");
        ASSERT_NE(WaitFor(peer_, "uciok"), "");
        peer_.Send("setoption name Skill Level value " + std::to_string(GetParam().SkillLevel));
        peer_.Send("ucinewgame");
        peer_.Send("isready");
        ASSERT_NE(WaitFor(peer_, "readyok"), "");
    }
    void TearDown() override {
        if (peer_.Pid > 0) peer_.Stop();
        if (entered_) LeaveTestDirectory();
    }

    StockfishPeer peer_;
    bool entered_ = false;
};

TEST_P(UnitStockfishTest, GameToItsEndWithAMatchingPgn) {
    const StockfishGame& game = GetParam();
    StartUnit(game.Seed);
    SelectTimeControlRow(16); // three minutes for the game
    ResetClocks();
    if (game.Fen)
        SetUpFenPosition(game.Fen, game.UserColour);
    else
        StartNewGame(game.UserColour == 1 ? 1 : 0, 17);
    ParseTimeControl(TC.CurrentLevelCommand);
    ComputeMoveTime(TC.ClockSeconds);

    GameScript script;
    script.Seed = game.Seed;
    script.HundredthsPerSlice = 20;
    const std::string start = game.Fen ? std::string("position fen ") + game.Fen : "position startpos";
    std::vector<std::string> moves;
    int ponderSlices = 0;
    while (GetTurnState() != 2 && moves.size() < MaxHalfMoves) {
        if (GetTurnState() == 0) {
            const std::string move = PlayComputerMove(script);
            ASSERT_NE(move, "") << "the computer did not move";
            moves.push_back(move);
            continue;
        }
        std::string position = start;
        if (!moves.empty()) position += " moves";
        for (const std::string& m : moves) position += " " + m;
        const std::string move = BestMove(peer_, position, 50);
        ASSERT_NE(move, "") << "Stockfish ended";
        ASSERT_NE(move, "(none)") << "the user has no move but the game goes on\n" << position;
        // Stockfish takes a while: the computer ponders some slices meanwhile.
        ponderSlices = ponderSlices % 7 + 2;
        ASSERT_EQ(PlayUserMove(move, ponderSlices, script), 1) << move << " refused\n" << position;
        moves.push_back(move);
    }
    ASSERT_EQ(moves.size(), static_cast<size_t>(G.HalfMoveCount));
    std::string status;
    GetStatusText(status);
    std::printf("%s: %zu half-moves, %s\n", game.Name, moves.size(), status.c_str());

    SavePgn("game1", TC.CurrentTimeControlText);
    const std::string file = ReadTextFile("game1.pgn");
    const char* result = GetTurnState() != 2 ? "*"
                         : status[0] == 'w'  ? "1-0"
                         : status[0] == 'b'  ? "0-1"
                                             : "1/2-1/2";
    EXPECT_NE(file.find(std::string("[Result \"") + result + "\"]"), std::string::npos) << file;
    // The result token closes the move text, after a move pair or at the start of a line.
    const std::string ending = std::string(result) + "\n";
    ASSERT_TRUE(file.ends_with(ending)) << file;
    const char before = file[file.size() - ending.size() - 1];
    EXPECT_TRUE(before == ' ' || before == '\n') << file;
    ExpectPgnOfGame("game1.pgn", moves);
}

INSTANTIATE_TEST_SUITE_P(Games, UnitStockfishTest, testing::ValuesIn(Games),
                         [](const testing::TestParamInfo<StockfishGame>& info) { return info.param.Name; });

} // namespace
