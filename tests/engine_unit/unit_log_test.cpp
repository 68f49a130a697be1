// The game log of a short game, line for line: the user trades queens, the computer recaptures,
// thinks on the user's time, and mates on the back rank. The numbers of the search are masked.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings.h"
#include "game3d/engine_unit/engine_unit.h"
#include "unit_game_util.h"

namespace {

// A row of the expected log. In a pattern, '#' stands for a number and "{*}" for any text.
struct LogRow {
    std::string Pattern;
    bool Repeated = false; // one or more lines like this
};

using LogTable = std::vector<LogRow>;

// Every number standing by itself (after a blank or the line's start, before a blank, '%' or the
// end) becomes '#', padded with blanks to its width when a blank follows, so that columns stay put.
std::string MaskNumbers(const std::string& line) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        const bool starts = i == 0 || line[i - 1] == ' ';
        size_t j = i;
        if (starts && line[j] == '-') ++j;
        const size_t digits = j;
        while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) ++j;
        const bool ends = j == line.size() || line[j] == ' ' || line[j] == '%';
        if (starts && j > digits && ends) {
            out += '#';
            if (j < line.size() && line[j] == ' ') out.append(j - i - 1, ' ');
            i = j;
        } else {
            out += line[i++];
        }
    }
    return out;
}

bool Glob(const char* pattern, const char* text) {
    if (*pattern == '\0') return *text == '\0';
    if (std::string_view(pattern).starts_with("{*}")) {
        for (const char* t = text;; ++t) {
            if (Glob(pattern + 3, t)) return true;
            if (*t == '\0') return false;
        }
    }
    return *pattern == *text && Glob(pattern + 1, text + 1);
}

bool Matches(const LogRow& row, const std::string& line) {
    const bool masked = row.Pattern.find('#') != std::string::npos;
    return Glob(row.Pattern.c_str(), (masked ? MaskNumbers(line) : line).c_str());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Walks the log and the table together; a repeated row takes every following line it matches.
void ExpectLog(const std::string& log, const LogTable& table) {
    const std::vector<std::string> lines = Lines(log);
    size_t at = 0;
    for (size_t r = 0; r < table.size(); ++r) {
        const LogRow& row = table[r];
        ASSERT_LT(at, lines.size()) << "the log ends before row " << r << ": " << row.Pattern << "\n" << log;
        ASSERT_TRUE(Matches(row, lines[at])) << "row " << r << " expects \"" << row.Pattern << "\", line "
                                             << at + 1 << " is \"" << lines[at] << "\"\n"
                                             << log;
        ++at;
        while (row.Repeated && at < lines.size() && Matches(row, lines[at])) ++at;
    }
    EXPECT_EQ(at, lines.size()) << "more lines than expected, from line " << at + 1 << "\n" << log;
}

LogTable Literal(const std::vector<std::string>& lines) {
    LogTable rows;
    for (const std::string& line : lines) rows.push_back({line});
    return rows;
}

LogTable operator+(LogTable a, const LogTable& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const char* const Fen = "3r2k1/3q1ppp/8/8/8/3Q4/P4PPP/6K1 w - - 0 1";

const LogTable Header = Literal({
    "Tarvenox-3D 2.4 By Quendrick                  Log-file",
    "-------------------------------------------------------",
});

const LogTable NewGame = Literal({
    "Starting new game",
    "",
    ". . . r . . k .  8",
    ". . . q . p p p  7",
    ". . . . . . . .  6",
    ". . . . . . . .  5",
    ". . . . . . . .  4",
    ". . . Q . . . .  3",
    "P . . . . P P P  2",
    ". . . . . . K .  1",
    "",
    "a b c d e f g h",
    "Ready to play! Goodluck",
});

const LogTable UserTakesTheQueen = Literal({
    "Illegal move: g1g3",
    "Found usermove : Qxd7",
    "",
    ". . . r . . k .  8",
    ". . . Q . p p p  7",
    ". . . . . . . .  6",
    ". . . . . . . .  5",
    ". . . . . . . .  4",
    ". . . . . . . .  3",
    "P . . . . P P P  2",
    ". . . . . . K .  1",
    "",
    "a b c d e f g h",
});

const LogTable ThinkingHeader = Literal({
    "Ply Score  Time     Nodes      Best move and expected line",
    "------------------------------------------------------------",
});

// Depth, score, time and nodes, each in its column.
const std::string Columns = "#   #      #        #          ";

const LogTable ComputerRecaptures =
    LogTable{
        {"Legal moves: 14"},
        {"Static score: #"},
    } +
    ThinkingHeader +
    LogTable{
        {Columns + "Rxd7 {*}", true},
        {"My move: d8d7"},
        {"Time used for this move in milisec: #"},
        {"Total nodes: #"},
        {"n/sec: #"},
        {"Q-nodes: #%"},
        {"Max depth: #"},
    } +
    Literal({
        "",
        ". . . . . . k .  8",
        ". . . r . p p p  7",
        ". . . . . . . .  6",
        ". . . . . . . .  5",
        ". . . . . . . .  4",
        ". . . . . . . .  3",
        "P . . . . P P P  2",
        ". . . . . . K .  1",
        "",
        "a b c d e f g h",
    });

// The ponder search on the reply the computer expects; its moves are the search's own.
const LogTable Pondering =
    LogTable{
        {"Legal moves: #"},
        {"Static score: #"},
    } +
    ThinkingHeader + LogTable{{Columns + "{*} p= {*}", true}};

const LogTable UserPlaysA3 = Literal({
    "Found usermove : a3",
    "",
    ". . . . . . k .  8",
    ". . . r . p p p  7",
    ". . . . . . . .  6",
    ". . . . . . . .  5",
    ". . . . . . . .  4",
    "P . . . . . . .  3",
    ". . . . . P P P  2",
    ". . . . . . K .  1",
    "",
    "a b c d e f g h",
});

const LogTable PonderStatistics = LogTable{
    {"Pondertime in milisec: #"},
    {"Total pondernodes: #"},
    {"n/sec: #"},
    {"Q-nodes: #%"},
    {"Max depth: #"},
    {" "},
};

const LogTable ComputerMates =
    LogTable{
        {"Legal moves: 19"},
        {"Static score: #"},
    } +
    ThinkingHeader +
    LogTable{
        {Columns + "Rd1+ <Mate in 1>", true},
        {"My move: d7d1"},
        {"Time used for this move in milisec: #"},
        {"Total nodes: #"},
        {"n/sec: #"},
        {"Q-nodes: #%"},
        {"Max depth: #"},
        {"Game-result: 0-1 Black gave checkmate"},
    } +
    Literal({
        "",
        ". . . . . . k .  8",
        ". . . . . p p p  7",
        ". . . . . . . .  6",
        ". . . . . . . .  5",
        ". . . . . . . .  4",
        "P . . . . . . .  3",
        ". . . . . P P P  2",
        ". . . r . . K .  1",
        "",
        "a b c d e f g h",
    });

class UnitLogTest : public testing::Test {
  protected:
    void SetUp() override {
        EnterTestDirectory(std::string("unit_log_") +
                           testing::UnitTest::GetInstance()->current_test_info()->name());
        StartUnit(7);
        SelectTimeControlRow(16);
        ResetClocks();
        script_.HundredthsPerSlice = 25;
    }
    void TearDown() override {
        SetLogging(0);
        LeaveTestDirectory();
    }
    void StartGame() {
        SetUpFenPosition(Fen, 0);
        ParseTimeControl(TC.CurrentLevelCommand);
        ComputeMoveTime(TC.ClockSeconds);
    }

    GameScript script_;
};

TEST_F(UnitLogTest, ShortGameLineForLine) {
    SetLogging(1);
    StartGame();
    EXPECT_EQ(PlayUserMove("g1g3", 0, script_), 0);
    ASSERT_EQ(PlayUserMove("d3d7", 0, script_), 1);
    ASSERT_EQ(PlayComputerMove(script_), "d8d7");
    ASSERT_NE(U.PonderMove.From, 0) << "no reply to ponder on";
    ASSERT_EQ(PlayUserMove("a2a3", 3, script_), 1);
    ASSERT_EQ(PlayComputerMove(script_), "d7d1");
    EXPECT_EQ(GetTurnState(), 2);

    ExpectLog(ReadTextFile(GameLogFile), Header + NewGame + UserTakesTheQueen + ComputerRecaptures +
                                             Pondering + UserPlaysA3 + PonderStatistics + ComputerMates);
}

// Logging switched on twice keeps the game's lines; off and on again starts a log that holds only
// what followed.
TEST_F(UnitLogTest, SwitchingTheLogDuringAGame) {
    SetLogging(1);
    StartGame();
    SetLogging(1);
    EXPECT_EQ(PlayUserMove("g1g3", 0, script_), 0);
    ASSERT_EQ(PlayUserMove("d3d7", 0, script_), 1);
    ExpectLog(ReadTextFile(GameLogFile), Header + NewGame + UserTakesTheQueen);

    SetLogging(0);
    ASSERT_EQ(PlayComputerMove(script_), "d8d7");
    ExpectLog(ReadTextFile(GameLogFile), Header + NewGame + UserTakesTheQueen);

    SetLogging(1);
    ASSERT_EQ(PlayUserMove("a2a3", 0, script_), 1);
    ASSERT_EQ(PlayComputerMove(script_), "d7d1");
    // No ponder search ran: no ponder statistics.
    ExpectLog(ReadTextFile(GameLogFile), Header + UserPlaysA3 + ComputerMates);
}

} // namespace
