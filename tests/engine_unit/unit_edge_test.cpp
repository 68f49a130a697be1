// Edge cases of the engine unit: its configuration lines, the score text, the accessors and
// setters, thinking in slices with book moves and pondering, new games, set-up positions and the
// thinking display.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/hash.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "game3d/engine_unit/engine_unit.h"
#include "unit_game_util.h"
#include "unit_step_util.h"

namespace {

using EdgeTest = UnitStepTest;

// The EngineSquare of a mailbox square, for EnterUserMove.
uint8_t EngineSquareOfMailbox(uint8_t m) {
    return static_cast<uint8_t>((m - 21) / 10 * 8 + (m - 21) % 10);
}

std::string MoveText(int16_t i) {
    std::string text;
    GetMoveText(text, i);
    return text;
}

std::string Thinking() {
    std::string text;
    GetThinkingLine(text);
    return text;
}

std::string Progress() {
    std::string text;
    GetRootProgressText(text);
    return text;
}

std::string Status() {
    std::string text;
    GetStatusText(text);
    return text;
}

// --- Configuration lines -------------------------------------------------------------------------

struct ConfigCase {
    const char* Name;
    const char* Text;   // nullptr: no configuration file
    int32_t RawEntries; // what the "ht" lines alone give (0 none)
    int32_t Entries;    // after the default and the clamp
    uint8_t Vid = 0;
    int16_t Contempt = 0;
};

const ConfigCase ConfigCases[] = {
    {"NoFile", nullptr, 0, 2000000},
    {"EmptyFile", "", 0, 2000000},
    {"NoHtLine", "vid 0\n", 0, 2000000},
    {"Ht1ClampedUp", "ht 1\n", 125000, 500000},
    {"Ht16", "ht 16\n", 2000000, 2000000},
    {"Ht200ClampedDown", "ht 200\n", 25000000, 16000000},
    {"Ht1000FourCharacters", "ht 1000\n", 0, 2000000},
    {"Ht1000KeepsAnEarlierSize", "ht 8\nht 1000\n", 1000000, 1000000},
    {"HtBlankInColumnFour", "ht  5\n", 0, 2000000},
    {"HtNonDigitCountsZero", "ht 1x\n", 1250000, 1250000},
    {"WindowsLineEnds", "ht 8\r\nvid 1\r\nctf 2\r\n", 1000000, 1000000, 1, 20},
    {"Vid1", "vid 1\n", 0, 2000000, 1},
    {"Vid2", "vid 2\n", 0, 2000000, 0},
    {"VidAlone", "vid\n", 0, 2000000, 0},
    {"VidCapitals", "VID 1\n", 0, 2000000, 0},
    {"Ctf3", "ctf 3\n", 0, 2000000, 0, 50},
    {"Ctf6", "ctf 6\n", 0, 2000000, 0, -50},
    {"Ctf7", "ctf 7\n", 0, 2000000, 0, 0},
    {"ConsoleKeysIgnored", "log 1\nslw 1\nspe 1\nhum 1\nkib 1\n", 0, 2000000},
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.Name;
}

class ConfigurationTest : public testing::TestWithParam<ConfigCase> {
  protected:
    void SetUp() override {
        const ConfigCase& c = GetParam();
        EnterTestDirectory(CurrentTestStem(), c.Text ? c.Text : "");
        if (!c.Text) std::filesystem::remove("TConfig.txt");
    }
    void TearDown() override {
        ResetEngineUnit(); // the large tables go at once
        LeaveTestDirectory();
    }
};

TEST_P(ConfigurationTest, ReadsOnlyTheGamesKeys) {
    const ConfigCase& c = GetParam();
    testing::internal::CaptureStdout();
    StartUnit(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(HashEntriesFromConfiguration("TConfig.txt"), c.RawEntries);
    EXPECT_EQ(HT.HashEntryCount, c.Entries);
    EXPECT_EQ(GetVidFlag(), c.Vid);
    EXPECT_EQ(Cfg.Contempt, c.Contempt);
    // The console's other keys change nothing here.
    EXPECT_EQ(Cfg.LoggingOn, 0);
    EXPECT_EQ(Cfg.HumanBehaviour, 0);
    EXPECT_EQ(Cfg.StrengthLevel, 0);
    EXPECT_EQ(Cfg.SpeculativeFactor, 2);
    EXPECT_EQ(Cfg.NullMoveAllowed, 1);
    EXPECT_EQ(Cfg.SliceBudget, 9999);
    EXPECT_EQ(Cfg.KibitzMode, 0);
    EXPECT_FALSE(std::filesystem::exists("T3Dlog.txt"));
    EXPECT_FALSE(std::filesystem::exists("Tarvenox.log"));
    EXPECT_EQ(Cfg.BookFound, 1);
    EXPECT_EQ(GetTurnState(), 1);
}

INSTANTIATE_TEST_SUITE_P(Lines, ConfigurationTest, testing::ValuesIn(ConfigCases),
                         [](const testing::TestParamInfo<ConfigCase>& info) { return info.param.Name; });

// --- Score text, accessors and setters ----------------------------------------------------------

TEST_F(EdgeTest, FormatScoreInPawns) {
    StartUnit(1);
    const struct {
        int16_t Score;
        const char* Text;
    } cases[] = {{0, "0.00"},       {7, "0.07"},     {-7, "-0.07"},   {45, "0.45"},       {100, "1.00"},
                 {1005, "10.05"},   {-250, "-2.50"}, {-1, "0.00"},    {1, "0.01"},        {-10, "-0.10"},
                 {29995, "299.95"}, {-99, "-0.99"},  {-100, "-1.00"}, {-31000, "-310.00"}};
    for (const auto& c : cases) {
        Sr.RootScore = c.Score;
        std::string text;
        FormatScore(text);
        EXPECT_EQ(text, c.Text) << c.Score;
    }
}

TEST_F(EdgeTest, TurnStateAtStartAfterAClaimAndWithTheComputerWhite) {
    StartUnit(2);
    EXPECT_EQ(G.BoardFlipped, 0);
    EXPECT_EQ(G.SideToMove, 0);
    EXPECT_EQ(GetTurnState(), 1);

    StartNewGame(1, 5);
    EXPECT_EQ(GetTurnState(), 0);

    // The user mates: the game-end test's claim ends the game.
    SetUpFenPosition("k7/8/1K6/8/8/8/8/7R w - -", 0);
    ASSERT_EQ(GetTurnState(), 1);
    EXPECT_EQ(EnterRealMove("h1", "h8"), 1);
    EXPECT_EQ(GetTurnState(), 2);
    EXPECT_EQ(Status(), "white wins the game with checkmate.");
    EXPECT_EQ(MoveText(0), "Rh8+");
}

TEST_F(EdgeTest, MoveTextsExistOnlyForPlayedHalfMoves) {
    StartUnit(3);
    EXPECT_EQ(MoveText(0), "");
    ASSERT_EQ(EnterRealMove("e2", "e4"), 1);
    EXPECT_EQ(MoveText(0), "e4");
    EXPECT_EQ(MoveText(1), ""); // the slot of the next half-move
    EXPECT_EQ(MoveText(1199), "");
    ASSERT_TRUE(ThinkUntilPlayed());
    EXPECT_EQ(GetHalfMoveCount(), 2);
    EXPECT_NE(MoveText(1), "");
    EXPECT_EQ(MoveText(2), "");
}

TEST_F(EdgeTest, SettersClearTheTableOnlyOnAChange) {
    StartUnit(4);
    constexpr int32_t Entry = 4711;
    constexpr uint8_t Stored = 64 + 5; // bound type 1, depth 5
    TranspositionEntry* table = HT.TranspositionTable;
    const struct {
        const char* Name;
        std::function<void()> Set;
        bool Clears;
    } steps[] = {
        {"vary moves unchanged", [] { SetVaryMoves(0); }, false},
        {"vary moves on", [] { SetVaryMoves(1); }, true},
        {"vary moves on again", [] { SetVaryMoves(1); }, false},
        {"style unchanged", [] { SetSpeculativeStyle(2); }, false},
        {"style 4", [] { SetSpeculativeStyle(4); }, true},
        {"style 4 again", [] { SetSpeculativeStyle(4); }, false},
        {"detuned", [] { SetDetuned(1); }, false},
        {"realistic time", [] { SetRealisticTime(1); }, false},
        {"slice budget", [] { SetSliceBudget(499); }, false},
    };
    for (const auto& step : steps) {
        table[Entry].Flags = Stored;
        step.Set();
        EXPECT_EQ(table[Entry].Flags, step.Clears ? HashEmptyFlags : Stored) << step.Name;
    }
    EXPECT_EQ(Cfg.VaryMoves, 1);
    EXPECT_EQ(Cfg.SpeculativeFactor, 4);
    EXPECT_EQ(Cfg.SliceBudget, 499);

    SetDetuned(1);
    EXPECT_EQ(Cfg.StrengthLevel, 3);
    EXPECT_EQ(Cfg.NullMoveAllowed, 0);
    SetDetuned(0);
    EXPECT_EQ(Cfg.StrengthLevel, 0);
    EXPECT_EQ(Cfg.NullMoveAllowed, 1);
    SetDetuned(1);
    SetDetuned(2); // anything but 1 is full strength
    EXPECT_EQ(Cfg.StrengthLevel, 0);
    EXPECT_EQ(Cfg.NullMoveAllowed, 1);

    SetRealisticTime(1);
    SetRealisticTime(2);
    EXPECT_EQ(Cfg.HumanBehaviour, 1);
    SetRealisticTime(0);
    SetRealisticTime(2);
    EXPECT_EQ(Cfg.HumanBehaviour, 0);
}

// --- Book moves -----------------------------------------------------------------------------------

struct BookCase {
    const char* Name;
    uint8_t Realistic;
    uint32_t Seed;
};

void PrintTo(const BookCase& c, std::ostream* os) {
    *os << c.Name;
}

class BookTimingTest : public testing::TestWithParam<BookCase> {
  protected:
    void SetUp() override { EnterTestDirectory(CurrentTestStem()); }
    void TearDown() override {
        ResetEngineUnit();
        LeaveTestDirectory();
    }
};

// The book move waits for the clock: with the time frozen no call plays it, however many; one
// hundredth past the wait plays it.
TEST_P(BookTimingTest, BookMoveIsPlayedOnlyAfterItsWait) {
    const BookCase& c = GetParam();
    StartUnit(c.Seed);
    SetRealisticTime(c.Realistic);
    StartNewGame(1, 21);
    ASSERT_EQ(GetTurnState(), 0);

    EXPECT_EQ(ThinkStep(), 0);
    ASSERT_EQ(Sr.FoundInBook, 1);
    const int64_t wait = Tm.TimeLimit;
    if (c.Realistic == 1) {
        EXPECT_GE(wait, 200);
        EXPECT_LE(wait, 599);
    } else {
        EXPECT_EQ(wait, 0);
    }
    EXPECT_EQ(Thinking(), "found in openingbook");
    const std::string progress = Progress();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ThinkStep(), 0) << i;
    AdvanceVirtualTime(wait);
    EXPECT_EQ(ThinkStep(), 0);
    EXPECT_EQ(Thinking(), "found in openingbook");
    EXPECT_EQ(Progress(), progress);
    EXPECT_EQ(GetHalfMoveCount(), 0);

    AdvanceVirtualTime(1);
    EXPECT_EQ(ThinkStep(), 1);
    EXPECT_EQ(GetHalfMoveCount(), 1);
    EXPECT_EQ(progress, "1-1 " + MoveText(0));
    EXPECT_EQ(GetTurnState(), 1);
    // A book move expects no reply: nothing to ponder on.
    EXPECT_EQ(U.PonderMove.From, 0);
    PonderSteps(3);
    EXPECT_EQ(U.PonderActive, 0);
    EXPECT_EQ(GetNodeCount(), 0u);
}

const BookCase BookCases[] = {
    {"RealisticOff", 0, 1},     {"RealisticOnSeed1", 1, 1}, {"RealisticOnSeed2", 1, 2},
    {"RealisticOnSeed3", 1, 3}, {"RealisticOnSeed4", 1, 4},
};

INSTANTIATE_TEST_SUITE_P(Waits, BookTimingTest, testing::ValuesIn(BookCases),
                         [](const testing::TestParamInfo<BookCase>& info) { return info.param.Name; });

TEST_F(EdgeTest, BookMoveLogsNoStatisticsAndDoesNotAgeTheTable) {
    StartUnit(5);
    SetLogging(1);
    StartNewGame(1, 21);
    // Entries of a depth that aging would lower.
    TranspositionEntry* table = HT.TranspositionTable;
    for (int32_t i : {3, 1000, 77777, 300000}) table[i].Flags = 64 + 6;
    auto flags = [table] {
        std::vector<uint8_t> v(HT.HashEntryCount + 1);
        for (size_t i = 0; i < v.size(); ++i) v[i] = table[i].Flags;
        return v;
    };
    const std::vector<uint8_t> before = flags();

    EXPECT_EQ(ThinkStep(), 0);
    ASSERT_EQ(Sr.FoundInBook, 1);
    AdvanceVirtualTime(1);
    ASSERT_EQ(ThinkStep(), 1);
    EXPECT_TRUE(before == flags());
    EXPECT_EQ(table[77777].Flags, 64 + 6);

    const std::string log = ReadTextFile("T3Dlog.txt");
    EXPECT_NE(log.find("Found position in openingbook. My choice: "), std::string::npos);
    EXPECT_NE(log.find("My move: "), std::string::npos);
    for (const char* statistics : {"Time used for this move", "Total nodes: ", "n/sec: ", "Max depth: "})
        EXPECT_EQ(log.find(statistics), std::string::npos) << statistics;
    SetLogging(0);
}

// --- Pondering ------------------------------------------------------------------------------------

struct NeverPlaysCase {
    const char* Name;
    std::function<void()> Reach;
};

// Whatever would make the computer's search play, a ponder search goes on instead.
TEST_F(EdgeTest, PonderSearchNeverPlays) {
    const NeverPlaysCase cases[] = {
        {"time limit", [] { AdvanceVirtualTime(100000); }},
        {"depth 41", [] { Sr.IterationDepth = 42; }},
        {"stop flag", [] { Sr.StopFlag = 1; }},
    };
    for (const NeverPlaysCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartUnit(6);
        SetPonderMoveByHand("e2", "e4");
        PonderSteps(3);
        ASSERT_EQ(U.PonderActive, 1);
        const GameSnapshot ponderPosition = TakeGameSnapshot();
        c.Reach();
        for (int i = 0; i < 3; ++i) {
            SetSliceBudget(499);
            EXPECT_EQ(ThinkStep(), 0);
            EXPECT_EQ(SnapshotDifference(TakeGameSnapshot(), ponderPosition), "");
            EXPECT_EQ(U.PonderActive, 1);
            EXPECT_NE(GetNodeCount(), 0u);
            EXPECT_EQ(GetTurnState(), 1);
        }
        PonderSteps(2);
        EXPECT_EQ(SnapshotDifference(TakeGameSnapshot(), ponderPosition), "");
        // The user's move still enters normally.
        EXPECT_EQ(EnterRealMove("e2", "e4"), 1);
        EXPECT_EQ(GetTurnState(), 0);
        EXPECT_EQ(GetHalfMoveCount(), 1);
        ResetEngineUnit();
    }
}

// The last line before the move expects a promotion: nothing is pondered.
TEST_F(EdgeTest, ExpectedReplyThatPromotesIsNotPondered) {
    StartUnit(7);
    // Nothing stops b8=Q.
    SetUpFenPosition("7k/1P5p/8/8/8/8/8/6K1 b - -", 0);
    for (int i = 0; i < 400 && Sr.IterationDepth < 5; ++i) {
        SetSliceBudget(499);
        ASSERT_EQ(ThinkStep(), 0);
    }
    // A line inside its window, shown from the suspended search.
    Sr.RootWindowHigh = 30000;
    Sr.RootWindowLow = -30000;
    ShowThinkingLine();
    ASSERT_EQ(U.ExpectedReply.From, MailboxOfReal("b7"));
    ASSERT_EQ(U.ExpectedReply.To, MailboxOfReal("b8"));
    ASSERT_EQ(U.ExpectedReplyText, "b8=Q");
    const std::string line = Thinking();
    Sr.StopFlag = 1;
    SetSliceBudget(0);
    ASSERT_EQ(ThinkStep(), 1);
    ASSERT_EQ(Thinking(), line); // no other line came in between

    EXPECT_EQ(U.PonderMoveText, "b8=Q");
    EXPECT_EQ(U.PonderMove.From, 0);
    EXPECT_EQ(U.PonderMove.To, 0);
    const GameSnapshot real = TakeGameSnapshot();
    PonderSteps(3);
    EXPECT_EQ(U.PonderActive, 0);
    EXPECT_EQ(GetNodeCount(), 0u);
    EXPECT_EQ(SnapshotDifference(TakeGameSnapshot(), real), "");
}

// The computer's knight fork gives check; while it ponders on the user's king move, the check state
// is the real position's.
TEST_F(EdgeTest, CheckingComputerMoveAndTheCheckStateWhilePondering) {
    StartUnit(8);
    SetUpFenPosition("7k/7p/8/8/3n4/8/7P/R3K3 b - -", 0);
    ASSERT_TRUE(ThinkUntilPlayed());
    EXPECT_EQ(MoveText(0), "Nc2+");
    EXPECT_EQ(GetCheckState(), 2);
    ASSERT_NE(U.PonderMove.From, 0);
    PonderSteps(2);
    ASSERT_EQ(U.PonderActive, 1);
    EXPECT_EQ(G.InCheckB[0], 0); // the ponder position: the king has stepped away
    EXPECT_EQ(GetCheckState(), 2);
    // An illegal click puts the real position back, check included.
    EXPECT_EQ(EnterRealMove("h2", "h5"), 0);
    EXPECT_EQ(GetCheckState(), 2);
    EXPECT_EQ(G.InCheckB[0], 1);
}

TEST_F(EdgeTest, CheckingUserMoveIsMarked) {
    StartUnit(9);
    SetUpFenPosition("4k3/8/8/8/8/8/8/R3K3 w - -", 0);
    ASSERT_EQ(EnterRealMove("a1", "a8"), 1);
    EXPECT_EQ(MoveText(0), "Ra8+");
    EXPECT_EQ(Cfg.UserMoveText, "Ra8+");
    EXPECT_EQ(GetCheckState(), 1);
}

struct EnPassantCase {
    const char* Name;
    const char* Fen;
    uint8_t UserColour;
    bool ComputerTakes;
    const char* From; // the user's capture
    const char* To;
    uint8_t Captured;
    const char* Text;
};

// The computer's only move is the capture en passant.
const EnPassantCase EnPassantCases[] = {
    {"ComputerBlack", "7k/5K2/6P1/8/3pP3/3P4/8/8 b - e3", 0, true, nullptr, nullptr, PawnB, "dxe3ep"},
    {"ComputerWhite", "8/8/3p4/3Pp3/8/6p1/5k2/7K w - e6", 1, true, nullptr, nullptr, PawnB, "dxe6ep"},
    {"UserWhite", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", 0, false, "e5", "d6", PawnA, "exd6ep"},
    {"UserBlack", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 1, false, "e4", "d3", PawnA, "exd3ep"},
};

TEST_F(EdgeTest, EnPassantCapturesReportThePawnTaken) {
    for (const EnPassantCase& c : EnPassantCases) {
        SCOPED_TRACE(c.Name);
        StartUnit(10);
        SetUpFenPosition(c.Fen, c.UserColour);
        if (c.ComputerTakes) {
            ASSERT_EQ(GetTurnState(), 0);
            ASSERT_TRUE(ThinkUntilPlayed());
        } else {
            ASSERT_EQ(EnterRealMove(c.From, c.To), 1);
        }
        EXPECT_EQ(GetLastCaptured(), c.Captured);
        EXPECT_EQ(MoveText(0), c.Text);
        ResetEngineUnit();
    }
}

// A ponder hit whose search had finished the iteration of its last thinking line: the computer's
// first call ends that iteration at once and prepares the next.
TEST_F(EdgeTest, PonderHitStartsWithTheNextIterationPrepared) {
    StartUnit(11);
    SetUpFenPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -", 1);
    ASSERT_EQ(GetTurnState(), 0);
    ASSERT_TRUE(ThinkUntilPlayed(4000, 5, 999));
    ASSERT_NE(U.PonderMove.From, 0);
    const SquarePair ponderMove = U.PonderMove;
    const std::string prefix = U.PonderMoveText + " p= ";

    bool ready = false;
    for (int i = 0; i < 3000 && !ready; ++i) {
        PonderSteps(1, 5, 999);
        ready = U.PonderDepth > NoPonderDepth && U.PonderReachedDepth > U.PonderDepth;
    }
    ASSERT_TRUE(ready);
    EXPECT_EQ(Thinking().rfind(prefix, 0), 0u) << Thinking();
    const uint8_t depth = U.PonderDepth;
    const int16_t score = U.PonderScore;

    ASSERT_EQ(EnterUserMove(EngineSquareOfMailbox(ponderMove.From), EngineSquareOfMailbox(ponderMove.To), 1),
              1);
    EXPECT_EQ(U.PonderDepth, depth);
    EXPECT_EQ(U.PonderScore, score);
    ASSERT_EQ(GetTurnState(), 0);

    SetSliceBudget(999);
    EXPECT_EQ(ThinkStep(), 0);
    // Ended at its first return to a parent ply, a handful of nodes in.
    EXPECT_LT(GetNodeCount(), 20u);
    EXPECT_EQ(Sr.IterationDepth, depth + 1);
    // The cut slice shows the finished iteration's line, without the ponder prefix.
    EXPECT_EQ(U.PonderDepth, depth);
    EXPECT_EQ(U.PonderMove.From, 0);
    EXPECT_EQ(Thinking().find(" p= "), std::string::npos) << Thinking();
    EXPECT_TRUE(ThinkUntilPlayed(4000, 5, 999));
}

// A knight promotion, even on a ponder hit: the knight stands there, the text reads =N with the
// check a queen would have given, and the computer's search starts afresh.
TEST_F(EdgeTest, KnightPromotionByTheUser) {
    StartUnit(12);
    SetUpFenPosition("k7/4P2p/8/8/8/8/8/4K3 w - -", 0);
    SetPonderMoveByHand("e7", "e8");
    for (int i = 0; i < 400 && U.PonderDepth <= NoPonderDepth; ++i) PonderSteps(1);
    ASSERT_GT(U.PonderDepth, NoPonderDepth);
    ASSERT_EQ(U.PonderActive, 1);

    ASSERT_EQ(EnterRealMove("e7", "e8", 4), 1);
    EXPECT_EQ(MoveText(0), "e8=N+");
    EXPECT_EQ(GetSquare(EngineSquareOf("e8")), KnightB);
    EXPECT_EQ(G.PlayedPromotion[0], KnightB);
    EXPECT_EQ(U.PonderDepth, NoPonderDepth);
    EXPECT_EQ(GetCheckState(), 0);
    EXPECT_EQ(GetLastCaptured(), EmptySquare);
}

// --- New games and set-up positions ---------------------------------------------------------------

TEST_F(EdgeTest, StartNewGameOnEitherColourEndsPondering) {
    const struct {
        uint8_t ComputerWhite;
        int16_t Seconds;
        uint8_t King, Queen; // mailbox squares of side A's king and queen
        uint8_t Turn;
        int64_t FixedMoveTime;
    } cases[] = {{1, 21, 24, 25, 0, 2100}, {0, 5, 25, 24, 1, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ComputerWhite);
        StartUnit(13);
        SetPonderMoveByHand("d2", "d4");
        PonderSteps(3);
        ASSERT_EQ(U.PonderActive, 1);
        StartNewGame(c.ComputerWhite, c.Seconds);
        EXPECT_EQ(G.GameBoard[c.King], KingA);
        EXPECT_EQ(G.GameBoard[c.Queen], QueenA);
        EXPECT_EQ(GetSquare(static_cast<uint8_t>(c.King - 21)), KingA);
        EXPECT_EQ(GetSquare(static_cast<uint8_t>(c.King - 21 + 56)), KingB);
        EXPECT_EQ(GetSquare(EngineSquareOf("e1")), c.ComputerWhite ? KingA : KingB);
        EXPECT_EQ(GetSquare(EngineSquareOf("d8")), c.ComputerWhite ? QueenB : QueenA);
        EXPECT_EQ(G.BoardFlipped, c.ComputerWhite);
        EXPECT_EQ(G.SideToMove, 0);
        EXPECT_EQ(GetTurnState(), c.Turn);
        EXPECT_EQ(Tm.FixedMoveTime, c.FixedMoveTime);
        EXPECT_EQ(U.PonderActive, 0);
        EXPECT_EQ(U.PonderMove.From, 0);
        EXPECT_EQ(U.PonderDepth, NoPonderDepth);
        EXPECT_EQ(GetNodeCount(), 0u);
        EXPECT_EQ(Thinking(), "");
        EXPECT_EQ(Status(), "game not finished");
        ResetEngineUnit();
    }
}

// A set-up game never takes a book move, even from the start position.
TEST_F(EdgeTest, SetUpPositionIsPlayedWithoutTheBook) {
    const struct {
        const char* Fen;
        const char* UserFrom; // the user's move first, when the user is to move
        const char* UserTo;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", nullptr, nullptr},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", "e7", "e5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fen);
        StartUnit(14);
        SetLogging(1);
        SetUpFenPosition(c.Fen, 1); // the computer White
        EXPECT_EQ(GetHalfMoveCount(), 0);
        EXPECT_EQ(G.BoardFlipped, 1);
        EXPECT_EQ(GetTurnState(), c.UserFrom ? 1 : 0);
        if (c.UserFrom) { ASSERT_EQ(EnterRealMove(c.UserFrom, c.UserTo), 1); }
        SetSliceBudget(499);
        EXPECT_EQ(ThinkStep(), 0);
        EXPECT_EQ(Sr.FoundInBook, 0);
        EXPECT_NE(Thinking(), "found in openingbook");
        EXPECT_TRUE(ThinkUntilPlayed());
        EXPECT_EQ(ReadTextFile("T3Dlog.txt").find("openingbook"), std::string::npos);
        SetLogging(0);
        ResetEngineUnit();
    }
}

TEST_F(EdgeTest, SetUpCheckShowsAtOnce) {
    const struct {
        const char* Fen;
        uint8_t UserColour;
        uint8_t CheckState;
    } cases[] = {
        {"4k3/8/8/8/8/8/4r3/4K3 w - -", 0, 2}, // the user (White) in check
        {"4k3/4R3/8/8/8/8/8/4K3 b - -", 0, 1}, // the computer (Black) in check
        {"4k3/4R3/8/8/8/8/8/4K3 b - -", 1, 2}, // the user (Black) in check
        {"4k3/8/8/8/8/8/4r3/4K3 w - -", 1, 1}, // the computer (White) in check
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fen);
        StartUnit(15);
        SetUpFenPosition(c.Fen, c.UserColour);
        EXPECT_EQ(GetCheckState(), c.CheckState);
        EXPECT_EQ(G.ForceMode, 0);
        ResetEngineUnit();
    }
}

// The progress text is composed only while the computer thinks or ponders, and never disturbs the
// suspended search's board.
TEST_F(EdgeTest, RootProgressTextOnBothTurns) {
    StartUnit(16);
    SetUpFenPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -", 1);
    ASSERT_EQ(GetTurnState(), 0);
    SetSliceBudget(499);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(ThinkStep(), 0);
    uint8_t searchBoard[BoardSize];
    std::memcpy(searchBoard, G.SearchBoard, BoardSize);
    const std::string during = Progress();
    EXPECT_TRUE(std::regex_match(during, std::regex("[0-9]+-[0-9]+ [a-hKQRBNO].*"))) << during;
    EXPECT_EQ(std::memcmp(searchBoard, G.SearchBoard, BoardSize), 0);

    ASSERT_TRUE(ThinkUntilPlayed());
    ASSERT_EQ(GetTurnState(), 1);
    const std::string last = U.RootProgressText;
    std::memcpy(searchBoard, G.SearchBoard, BoardSize);
    EXPECT_EQ(Progress(), last);
    EXPECT_EQ(Progress(), last);
    EXPECT_EQ(std::memcmp(searchBoard, G.SearchBoard, BoardSize), 0);
}

// --- Thinking lines -------------------------------------------------------------------------------

struct LineCase {
    const char* Name;
    int16_t Score;
    bool FailHigh, FailLow;
    const char* Mark; // in ThinkingLine after the best move, nullptr none
    bool Reply;       // an expected reply is recorded
};

const LineCase LineCases[] = {
    {"plain", 35, false, false, nullptr, true},
    {"fail high", 35, true, false, " =+=", false},
    {"fail low", 35, false, true, " =-=", false},
    {"computer mates in 2", 30000 - 4, false, false, " =mate in 2=", false},
    {"computer mated in 2", -30000 + 4, false, false, " =mate in 2=", false},
    {"computer mates in 3", 30000 - 6, false, false, " =mate in 3=", true},
};

// Lines shown from a suspended search whose table holds the expected line.
TEST_F(EdgeTest, ThinkingLineMarksAndTheExpectedReply) {
    StartUnit(17);
    SetUpFenPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -", 1);
    for (int i = 0; i < 400 && !(U.ExpectedReply.From != 0 && Sr.IterationDepth >= 4); ++i) {
        SetSliceBudget(499);
        ASSERT_EQ(ThinkStep(), 0);
    }
    ASSERT_NE(U.ExpectedReply.From, 0);
    const SquarePair reply = U.ExpectedReply;
    const std::string replyText = U.ExpectedReplyText;

    for (const LineCase& c : LineCases) {
        SCOPED_TRACE(c.Name);
        Sr.RootScore = c.Score;
        Sr.RootWindowHigh = c.FailHigh ? c.Score : 30000;
        Sr.RootWindowLow = c.FailLow ? c.Score : -30000;
        ShowThinkingLine();
        const std::string line = Thinking();
        EXPECT_EQ(U.PonderScore, c.Score);
        EXPECT_EQ(U.PonderDepth, Sr.IterationDepth);
        if (c.Reply) {
            EXPECT_EQ(U.ExpectedReply.From, reply.From);
            EXPECT_EQ(U.ExpectedReply.To, reply.To);
            EXPECT_EQ(U.ExpectedReplyText, replyText);
        } else {
            EXPECT_EQ(U.ExpectedReply.From, 0);
            EXPECT_EQ(U.ExpectedReply.To, 0);
        }
        if (!c.Mark) {
            for (const char* mark : {" =+=", " =-=", " =mate in "})
                EXPECT_EQ(line.find(mark), std::string::npos) << line;
            EXPECT_NE(line.find(" " + replyText), std::string::npos) << line;
            continue;
        }
        const size_t at = line.find(c.Mark);
        ASSERT_NE(at, std::string::npos) << line;
        // After the mark come the expected moves only: the reply that was not taken, or nothing.
        const std::string after = line.substr(at + std::strlen(c.Mark));
        EXPECT_TRUE(after.empty() || after.rfind(" " + replyText, 0) == 0) << line;
    }
    // A fail-high line as the last before the move leaves nothing to ponder on.
    Sr.RootScore = 35;
    Sr.RootWindowHigh = 35;
    Sr.RootWindowLow = -30000;
    ShowThinkingLine();
    const std::string failHigh = Thinking();
    ASSERT_NE(failHigh.find(" =+="), std::string::npos);
    Sr.StopFlag = 1;
    SetSliceBudget(0);
    ASSERT_EQ(ThinkStep(), 1);
    ASSERT_EQ(Thinking(), failHigh); // no other line came in between
    EXPECT_EQ(U.PonderMove.From, 0);
    EXPECT_EQ(U.PonderMove.To, 0);
    PonderSteps(3);
    EXPECT_EQ(U.PonderActive, 0);
    EXPECT_EQ(GetNodeCount(), 0u);
}

} // namespace
