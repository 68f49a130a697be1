// The console engine playing: scripted sessions with the engine's own moves, exact lines out
// (the time column of thinking lines and the rate of the statistics masked).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "console_session_util.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"

namespace {

const Lines Features = {"feature setboard=1", "feature analyze=0", "feature time=1",
                        "feature myname=\"Tarvenox 2.4\"", "feature done=1"};
const Lines ThinkingHead = {"Ply Score  Time     Nodes      Best move and expected line",
                            "------------------------------------------------------------"};

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Times differ from run to run: the thinking line's time column (with its padding) and the rates.
Lines Masked(const Lines& lines) {
    static const std::regex thinking(R"(^(\d+ {2,}-?\d+ +)\d+ +(\d+ +.*)$)");
    static const std::regex rate(R"(n/sec:\d+)");
    static const std::regex nps(R"( nps:\d+ )");
    Lines out;
    for (const std::string& l : lines) {
        std::string m = std::regex_replace(l, thinking, "$1T $2");
        m = std::regex_replace(m, rate, "n/sec:R");
        out.push_back(std::regex_replace(m, nps, " nps:R "));
    }
    return out;
}

Lines Play(const Lines& input, const std::string& config = "ht 4\n", const std::string& book = "") {
    std::map<std::string, std::string> files{{"TConfig.txt", config}};
    if (!book.empty()) files["Tarvenox.bk"] = book;
    Lines script = input;
    script.push_back("quit");
    return Masked(CommandOutput(RunSession(script, files)));
}

TEST(ConsolePlay, UserMoveThenTheEnginesMoveAndHint) {
    const Lines expected = Join({Features,
                                 {"Setting searchdepth to: 3 ply", "Found usermove : e4      ",
                                  "Legal moves: 20   Static score: -19"},
                                 ThinkingHead,
                                 {"2   -21    0        50         e5 Bc4", "2   -13    0        126        Nf6 Nc3",
                                  "2   -11    0        187        d5 Nc3", "3   -3     0        754        d5 Bb5+ Bd7",
                                  "3   5      0        1169       Nf6 e5 Ne4",
                                  "Total nodes:1227 n/sec:R  (q-nodes:32% max depth:11)", "move g8f6",
                                  "Hint: e4e5"}});
    EXPECT_EQ(Play({"xboard", "sd 3", "e2e4", "hint"}), Masked(expected));
    EXPECT_EQ(G.HalfMoveCount, 2);
    EXPECT_EQ(G.SideToMove, 0);
    EXPECT_EQ(Sr.NodeCount, 0); // no search left running
}

TEST(ConsolePlay, GoInTheStartPositionTurnsTheBoardAndPlaysWhite) {
    const Lines expected = Join({Features,
                                 {"Setting searchdepth to: 2 ply", "Legal moves: 20   Static score: -1"},
                                 ThinkingHead,
                                 {"2   0      0        41         d4 d5", "Total nodes:104 n/sec:R  (q-nodes:11% max depth:6)",
                                  "move d2d4"}});
    EXPECT_EQ(Play({"xboard", "sd 2", "go"}), Masked(expected));
    EXPECT_EQ(G.BoardFlipped, 1);
    EXPECT_EQ(G.SideToMove, 1);
}

TEST(ConsolePlay, MateByPromotionIsClaimed) {
    Lines out = Play({"xboard", "setboard 7k/4P3/7K/8/8/8/8/8 w - - 0 1", "sd 3", "go"});
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[out.size() - 3], "Total nodes:61 n/sec:R");
    EXPECT_EQ(out[out.size() - 2], "move e7e8q");
    EXPECT_EQ(out.back(), "1-0 {Tarvenox claims: White gave checkmate}");
    EXPECT_EQ(G.ForceMode, 1);
}

// setboard takes positions that a game never reaches: the side not to move in check (its king can
// be taken at the root, the tree has positions without that king; d7d5 blocks the check and the
// capture en passant opens it again), pawns on their own first row.
// The search runs on them and plays a move (the debug build checks its legality tests at every node).
TEST(ConsolePlay, SearchesPositionsThatOnlySetboardTakes) {
    for (const char* fen : {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", "4k3/8/8/8/1b6/8/8/4K2R b K - 0 1",
                            "R5bk/3p4/6P1/4PN2/8/8/K7/8 b - - 0 1", "4k3/8/8/8/8/8/8/PP2K1pP w - - 0 1"}) {
        SCOPED_TRACE(fen);
        const Lines out = Play({"xboard", std::string("setboard ") + fen, "sd 4", "go"});
        EXPECT_EQ(std::count_if(out.begin(), out.end(),
                                [](const std::string& l) { return l.rfind("move ", 0) == 0; }),
                  1);
    }
}

TEST(ConsolePlay, BookMoveInBothModes) {
    const std::string book = "UE-=e UE-=e UE-=e \n"; // 1. e4 e5
    EXPECT_EQ(Play({"xboard", "e2e4"}, "ht 4\n", book),
              Join({Features, {"Found usermove : e4      ", "0 0 0 0 e5  ,from openingbook", "move e7e5"}}));
    Lines console = Play({"e2e4"}, "ht 4\n", book);
    // Console mode prints the board after each move.
    auto at = std::find(console.begin(), console.end(), "Found position in openingbook. My choice: e5");
    ASSERT_NE(at, console.end());
    ASSERT_NE(at + 1, console.end());
    EXPECT_EQ(*(at + 1), "move e7e5");
    // With kibitzing on, a book move has its own line.
    Lines kibitz = Play({"xboard", "e2e4"}, "ht 4\nkib 1\n", book);
    EXPECT_EQ(kibitz.back(), "tellics kibitz Found in openingbook.");
}

// 50 half-moves without a repeated position.
const Lines FiftyHalfMoves = {
    "a2a3", "a7a6", "b2b3", "b7b6", "c2c3", "c7c6", "d2d3", "d7d6", "e2e3", "e7e6", "f2f3", "f7f6", "g2g3",
    "g7g6", "h2h3", "h7h6", "a3a4", "a6a5", "b3b4", "b6b5", "c3c4", "c6c5", "d3d4", "d6d5", "e3e4", "e6e5",
    "f3f4", "f6f5", "g3g4", "g6g5", "h3h4", "h6h5", "b1c3", "b8c6", "g1f3", "g8f6", "c3e2", "c6e7", "f3d2",
    "f6d7", "e2g3", "e7g6", "d2b3", "d7b6", "g3e2", "g6e7", "b3d2", "b6d7", "e2c3", "e7c6"};

// The book record of the given moves, in the engine's book characters.
std::string Record(const Lines& moves) {
    std::string r;
    for (const std::string& m : moves)
        for (int k = 0; k < 4; k += 2) r += char(33 + (m[k] - 'a') + 8 * ('8' - m[k + 1]));
    return r;
}

TEST(ConsolePlay, NoBookMoveFromTheFiftiethHalfMoveOn) {
    // The engine plays White from the book while the user answers from the same line; the book is
    // consulted for the engine's moves at half-moves 0, 2, .., 48, and no longer at 50.
    Lines line = FiftyHalfMoves;
    line.push_back("a1a2");
    const std::string book = Record(line) + "e " + Record(line) + "e " + Record(line) + "e \n";
    Lines input = {"xboard", "sd 2", "go"};
    for (size_t i = 1; i < FiftyHalfMoves.size(); i += 2) input.push_back(FiftyHalfMoves[i]);
    Lines out = Play(input, "ht 4\n", book);
    Lines engineMoves;
    int fromBook = 0;
    for (const std::string& l : out) {
        if (l.rfind("move ", 0) == 0) engineMoves.push_back(l.substr(5));
        if (l.find(",from openingbook") != std::string::npos) ++fromBook;
    }
    ASSERT_EQ(engineMoves.size(), 26u);
    for (size_t k = 0; k < 25; ++k) EXPECT_EQ(engineMoves[k], FiftyHalfMoves[2 * k]) << k;
    EXPECT_EQ(fromBook, 25);
    EXPECT_EQ(G.HalfMoveCount, 51);
    EXPECT_EQ(G.OutOfBook, 1);
}

TEST(ConsolePlay, ResignationAndTheNextMoveOfTheOtherSide) {
    Lines out = Play({"xboard", "st 10", "setboard 7k/8/8/8/8/8/1Q6/R5K1 b - - 0 1", "go", "b2b3"}, "ht 4\nrsn 5\n");
    auto resign = std::find(out.begin(), out.end(), "1-0 {Tarvenox claims: Black resigns}");
    ASSERT_NE(resign, out.end());
    // The move is made on the engine's board but not sent.
    for (const std::string& l : out) EXPECT_NE(l.rfind("move ", 0), 0u) << l;
    // After the resignation White is to move: White's move is taken as White's.
    ASSERT_NE(resign + 1, out.end());
    EXPECT_EQ(*(resign + 1), "Found usermove : Qb3      ");
    EXPECT_EQ(G.HalfMoveCount, 2);
    EXPECT_EQ(Sr.NodeCount, 0);
}

TEST(ConsolePlay, KibitzLines) {
    Lines out = Play({"xboard", "sd 3", "e2e4"}, "ht 4\nkib 2\n");
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[out.size() - 3], "move g8f6");
    EXPECT_EQ(out[out.size() - 2], "tellics kibitz depth:3 score:0.05 nodes:1227 nps:R legalmoves:20");
    EXPECT_EQ(out.back(), "tellics kibitz pv: Nf6 e5 Ne4");
}

} // namespace
