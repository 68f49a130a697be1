// The PGN file of a game, read back by a strict outside reader, and switching the game log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "game3d/engine_unit/pgn_log.h"
#include "game3d/engine_unit/unit_state.h"
#include "pgn_util.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing save shows up as a failed
// comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at any run of whitespace, so a count of moves does not depend on how the reader spaces or
// wraps them.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Each test works in a folder of its own and starts with a fresh engine unit.
class PgnLogTest : public testing::Test {
  protected:
    // The folder name joins the process id and the test's name, so tests and runs side by side
    // never share files; remove_all clears what an aborted earlier run left. Moving into it
    // matters because SavePgn and the log write relative names such as "game1.pgn" and
    // "T3Dlog.txt". ResetEngineUnit then starts each test from fresh state.
    void SetUp() override {
        home_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("pgn_log_test_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        ResetEngineUnit();
    }
    // Logging goes off first so a log opened by a test stops before its folder goes; the working
    // directory returns home before removal so the process is not left inside a deleted folder.
    void TearDown() override {
        Cfg.LoggingOn = 0;
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path home_, dir_;
};

// The parts of a game that the saver reads. BoardFlipped 1 means the computer plays White, as the
// tag check below relies on; an empty SetUpFen means a game from the start, which gets no SetUp or
// FEN tag.
struct RecordedGame {
    std::vector<std::string> Texts;
    uint8_t BoardFlipped = 0;
    std::string Status = "game not finished";
    std::string SetUpFen{};
};

// Puts the game into the unit's state as play would have left it and saves it as "game1.pgn".
std::string Save(const RecordedGame& game, int16_t halfMoves) {
    // Every slot of the move list is cleared before copying, so texts from an earlier save in the
    // same test cannot trail after a shorter game; copying stops at MoveTextCount. halfMoves is
    // set apart from the texts so a test can claim more half-moves than the list holds.
    G.BoardFlipped = game.BoardFlipped;
    G.HalfMoveCount = halfMoves;
    U.StatusText = game.Status;
    U.SetUpFen = game.SetUpFen;
    for (auto& text : U.MoveTextList) text.clear();
    for (size_t i = 0; i < game.Texts.size() && i < MoveTextCount; ++i) U.MoveTextList[i] = game.Texts[i];
    SavePgn("game1", "40 moves in 5 min");
    return ReadFile("game1.pgn");
}

// The usual case: three texts give HalfMoveCount 3.
std::string Save(const RecordedGame& game) {
    return Save(game, static_cast<int16_t>(game.Texts.size()));
}

// The move text: everything after the empty line that ends the tags.
std::string MoveText(const std::string& file) {
    // Without the blank line the sentinel is returned, which never equals an expected move text,
    // so the failure names its cause.
    const size_t end = file.find("\n\n");
    return end == std::string::npos ? "<no empty line>" : file.substr(end + 2);
}

TEST_F(PgnLogTest, ThreeHalfMovesGiveTheWholeFile) {
    // After an odd number of half-moves the line ends with White's move and its blank, then " *",
    // hence the two blanks before the result; the board is after 1.e4 e5 2.Nf3 with Black to move.
    const std::string file = Save({{"e4", "e5", "Nf3"}});
    EXPECT_EQ(file, "[Event \"Chessgame with Tarvenox-3D\"]\n"
                    "[Date \"????.??.??\"]\n"
                    "[White \"You\"]\n"
                    "[Black \"Tarvenox-3D 2.4\"]\n"
                    "[Result \"*\"]\n"
                    "[Timecontrol \"40 moves in 5 min\"]\n"
                    "\n"
                    "1. e4 e5 2. Nf3  *\n");
    const PgnExtractReport read = RunPgnExtract("game1.pgn");
    ASSERT_TRUE(read.Ran);
    EXPECT_EQ(read.Errors, "");
    EXPECT_EQ(read.GameCount, 1);
    EXPECT_EQ(read.UciMoves, "e2e4 e7e5 g1f3");
    EXPECT_EQ(read.FinalBoard, "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R");
    EXPECT_EQ(read.FinalSide, "b");
}

// Thirteen full moves, long enough to wrap; Nb8-d7 and Nb1-d2 are long forms the reader must
// accept, and castling reads in UCI as the king's move e1g1 and e8g8.
const std::vector<std::string> RuyLopez = {
    "e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4",    "Nf6",    "O-O", "Be7", "Re1", "b5",  "Bb3",
    "d6", "c3", "O-O", "h3",  "Nb8", "d4", "Nb8-d7", "Nb1-d2", "Bb7", "Bc2", "Re8", "Nf1", "Bf8"};
const char* const RuyLopezUci = "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 "
                                "e8g8 h2h3 c6b8 d2d4 b8d7 b1d2 c8b7 b3c2 f8e8 d2f1 e7f8";

// One saved game and what file and reader must show: White is the expected White tag, Result both
// the tag and the final token, MoveText everything after the tags.
struct PgnCase {
    const char* Name;
    RecordedGame Game;
    const char* White;
    const char* Result;
    const char* MoveText;
    const char* Uci;
    const char* FinalBoard; // nullptr: not checked
};

// The texts show the layout: a break after every sixth full move, each line ending in a blank, so
// twelve full moves leave the result alone on the next line. The result follows the status text's
// first letter: "white" gives 1-0, "black" 0-1, "the game ends" 1/2-1/2, and the refused set-up's
// "side" gives "*".
const PgnCase PgnCases[] = {
    {"four half-moves",
     {{"e4", "e5", "Nf3", "Nc6"}},
     "You",
     "*",
     "1. e4 e5 2. Nf3 Nc6 *\n",
     "e2e4 e7e5 g1f3 b8c6",
     nullptr},
    {"no moves", {{}}, "You", "*", "*\n", "", nullptr},
    {"thirteen full moves",
     {RuyLopez},
     "You",
     "*",
     "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 \n"
     "7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nb8-d7 11. Nb1-d2 Bb7 12. Bc2 Re8 \n"
     "13. Nf1 Bf8 *\n",
     RuyLopezUci,
     "r2qrbk1/1bpn1ppp/p2p1n2/1p2p3/3PP3/2P2N1P/PPB2PP1/R1BQRNK1"},
    {"twelve full moves put the result on a line of its own",
     {std::vector<std::string>(RuyLopez.begin(), RuyLopez.begin() + 24)},
     "You",
     "*",
     "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 \n"
     "7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nb8-d7 11. Nb1-d2 Bb7 12. Bc2 Re8 \n"
     "*\n",
     "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 c6b8 d2d4 b8d7 "
     "b1d2 "
     "c8b7 b3c2 f8e8",
     nullptr},
    {"the computer plays White and mates",
     {{"e4", "e5", "Bc4", "Nc6", "Qh5", "Nf6", "Qxf7+"}, 1, "white wins the game with checkmate."},
     "Tarvenox-3D 2.4",
     "1-0",
     "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7+  1-0\n",
     "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7",
     "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR"},
    {"black mates",
     {{"f3", "e5", "g4", "Qh4+"}, 0, "black wins the game with checkmate."},
     "You",
     "0-1",
     "1. f3 e5 2. g4 Qh4+ 0-1\n",
     "f2f3 e7e5 g2g4 d8h4",
     nullptr},
    {"a draw by repetition",
     {{"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"},
      0,
      "the game ends with draw by 3x repetition."},
     "You",
     "1/2-1/2",
     "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 1/2-1/2\n",
     "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
    {"a refused set-up is no result",
     {{}, 0, "side not to move is in check."},
     "You",
     "*",
     "*\n",
     "",
     nullptr},
};

TEST_F(PgnLogTest, TagsMovePairsAndResultAsAStrictReaderTakesThem) {
    for (const PgnCase& c : PgnCases) {
        SCOPED_TRACE(c.Name);
        const std::string file = Save(c.Game);
        // With the computer on White, the Black tag must name the user.
        const bool computerWhite = c.Game.BoardFlipped == 1;
        EXPECT_NE(file.find(std::string("[White \"") + c.White + "\"]\n"), std::string::npos) << file;
        EXPECT_NE(file.find(std::string("[Black \"") + (computerWhite ? "You" : "Tarvenox-3D 2.4") + "\"]\n"),
                  std::string::npos)
            << file;
        EXPECT_NE(file.find(std::string("[Result \"") + c.Result + "\"]\n"), std::string::npos) << file;
        // No case has a SetUpFen, so none may carry a SetUp tag.
        EXPECT_EQ(file.find("[SetUp"), std::string::npos);
        EXPECT_EQ(MoveText(file), c.MoveText);

        const PgnExtractReport read = RunPgnExtract("game1.pgn");
        ASSERT_TRUE(read.Ran);
        EXPECT_EQ(read.Errors, "");
        EXPECT_EQ(read.GameCount, 1);
        EXPECT_EQ(read.UciMoves, c.Uci);
        // A null FinalBoard skips only the board check.
        if (c.FinalBoard) { EXPECT_EQ(read.FinalBoard, c.FinalBoard); }
    }
}

// Black moves first from an edited position that allows castling both ways and en passant.
TEST_F(PgnLogTest, SetUpGameCarriesItsFen) {
    // Black to move with all four castling rights and e3 as en-passant square, so the moves take
    // en passant, promote to a rook with check and castle both ways.
    const char* fen = "r3k2r/1P6/8/8/3pP3/8/8/R3K2R b KQkq e3 0 1";
    // The saver numbers pairs from 1 and puts Black's first move in White's place, as the expected
    // text shows; the reader must still take it, reading dxe3ep and b8=R+ as d4e3 and b7b8R.
    const std::string file = Save({{"dxe3ep", "b8=R+", "Rxb8", "O-O-O", "O-O"}, 0, "game not finished", fen});
    EXPECT_EQ(file, std::string("[Event \"Chessgame with Tarvenox-3D\"]\n"
                                "[Date \"????.??.??\"]\n"
                                "[White \"You\"]\n"
                                "[Black \"Tarvenox-3D 2.4\"]\n"
                                "[Result \"*\"]\n"
                                "[Timecontrol \"40 moves in 5 min\"]\n"
                                "[SetUp \"1\"]\n"
                                "[FEN \"") +
                        fen +
                        "\"]\n"
                        "\n"
                        "1. dxe3ep b8=R+ 2. Rxb8 O-O-O 3. O-O  *\n");
    const PgnExtractReport read = RunPgnExtract("game1.pgn");
    ASSERT_TRUE(read.Ran);
    EXPECT_EQ(read.Errors, "");
    EXPECT_EQ(read.GameCount, 1);
    EXPECT_EQ(read.UciMoves, "d4e3 b7b8R a8b8 e1c1 e8g8");
    // Five half-moves from Black's turn end with Black's O-O, so White is to move.
    EXPECT_EQ(read.FinalBoard, "1r3rk1/8/8/8/8/4p3/8/2KR3R");
    EXPECT_EQ(read.FinalSide, "w");
}

// The move list holds 1200 texts while the half-move count goes on: the file ends where the list
// does and claims no result.
TEST_F(PgnLogTest, GameLongerThanTheMoveListIsCutWithoutResult) {
    // The status claims a win, which the file may state only while every half-move reached the
    // list.
    RecordedGame game{{}, 0, "white wins the game with checkmate."};
    const char* shuffle[4] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    // The four knight moves go out and back, so each four half-moves restore the start; the start
    // board checked below relies on MoveTextCount being a multiple of four.
    for (int i = 0; i < MoveTextCount; ++i) game.Texts.push_back(shuffle[i % 4]);

    // With the count equal to the list, all 600 pairs are written and, 600 being a multiple of
    // six, 1-0 stands on a line of its own.
    const std::string whole = Save(game, MoveTextCount);
    EXPECT_NE(whole.find("[Result \"1-0\"]"), std::string::npos);
    EXPECT_TRUE(whole.ends_with("600. Ng1 Ng8 \n1-0\n")) << whole.substr(whole.size() - 40);

    // Fifty half-moves past the list: the file still stops after pair 600, and both tag and final
    // token become "*" because the written moves no longer reach the end.
    const std::string cut = Save(game, MoveTextCount + 50);
    EXPECT_NE(cut.find("[Result \"*\"]"), std::string::npos);
    EXPECT_TRUE(cut.ends_with("600. Ng1 Ng8 \n*\n")) << cut.substr(cut.size() - 40);
    EXPECT_EQ(cut.find("601."), std::string::npos);

    // The file on disk is now the cut one; the reader must find exactly MoveTextCount moves in it.
    const PgnExtractReport read = RunPgnExtract("game1.pgn");
    ASSERT_TRUE(read.Ran);
    EXPECT_EQ(read.Errors, "");
    EXPECT_EQ(read.GameCount, 1);
    const std::vector<std::string> moves = Words(read.UciMoves);
    EXPECT_EQ(moves.size(), static_cast<size_t>(MoveTextCount));
    EXPECT_EQ(read.FinalBoard, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
}

TEST_F(PgnLogTest, SavingReplacesTheFileAndIgnoresFileErrors) {
    // The second save, of one move, must replace the first file rather than add to it.
    Save({{"e4", "e5", "Nf3", "Nc6"}});
    EXPECT_EQ(MoveText(Save({{"d4"}})), "1. d4  *\n");

    U.StatusText = "game not finished";
    // A path in a folder that does not exist: the call must return without throwing and must not
    // create the folder.
    SavePgn("no-such-folder/game2", "");
    EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

// The reader must not take everything: otherwise the checks above would prove nothing.
TEST_F(PgnLogTest, ReaderReportsFaultsAndCountsGames) {
    // Three hand-made files: an illegal king move, a game without a result token, and two games in
    // one file.
    std::ofstream("illegal.pgn") << "[Event \"x\"]\n\n1. e4 e5 2. Ke3 *\n";
    std::ofstream("unended.pgn") << "[Event \"x\"]\n\n1. e4 e5\n";
    std::ofstream("two.pgn") << "[Event \"x\"]\n\n1. d4 *\n\n[Event \"y\"]\n\n1. e4 e5 *\n";

    const PgnExtractReport illegal = RunPgnExtract("illegal.pgn");
    ASSERT_TRUE(illegal.Ran);
    EXPECT_NE(illegal.Errors.find("Ke3"), std::string::npos) << illegal.Errors;
    EXPECT_EQ(illegal.GameCount, 0);
    EXPECT_NE(RunPgnExtract("unended.pgn").Errors.find("Missing result."), std::string::npos);
    const PgnExtractReport two = RunPgnExtract("two.pgn");
    EXPECT_EQ(two.Errors, "");
    EXPECT_EQ(two.GameCount, 2);
    // Only the first game's moves are reported, and after White's single move Black is to move.
    EXPECT_EQ(two.UciMoves, "d2d4");
    EXPECT_EQ(two.FinalSide, "b");
}

const std::string LogHeader = "Tarvenox-3D 2.4 By Quendrick                  Log-file\n"
                              "-------------------------------------------------------\n";

TEST_F(PgnLogTest, LoggingOnTwiceCreatesTheLogOnce) {
    // Switching on names the log T3Dlog.txt and writes the header at once.
    SetLogging(1);
    EXPECT_EQ(Cfg.LoggingOn, 1);
    EXPECT_EQ(Cfg.LogFile, "T3Dlog.txt");
    EXPECT_EQ(ReadFile("T3Dlog.txt"), LogHeader);
    WriteLog("first");
    // Switching on while already on must not start the file again, so both lines follow one
    // header.
    SetLogging(1);
    WriteLog("second");
    EXPECT_EQ(ReadFile("T3Dlog.txt"), LogHeader + "first\nsecond\n");
}

TEST_F(PgnLogTest, LoggingOffAndOnAgainStartsANewLog) {
    SetLogging(1);
    WriteLog("old game");
    // While off, WriteLog writes nothing.
    SetLogging(0);
    EXPECT_EQ(Cfg.LoggingOn, 0);
    WriteLog("not logged");
    EXPECT_EQ(ReadFile("T3Dlog.txt"), LogHeader + "old game\n");
    // On after off truncates the log: only the header and the new line remain.
    SetLogging(1);
    WriteLog("new game");
    EXPECT_EQ(ReadFile("T3Dlog.txt"), LogHeader + "new game\n");
}

TEST_F(PgnLogTest, OtherValuesChangeNothing) {
    // Only 0 and 1 switch logging: 2 leaves it off and creates no file, 255 leaves it on and the
    // log keeps growing.
    SetLogging(2);
    EXPECT_EQ(Cfg.LoggingOn, 0);
    EXPECT_FALSE(std::filesystem::exists("T3Dlog.txt"));
    SetLogging(1);
    WriteLog("kept");
    SetLogging(255);
    EXPECT_EQ(Cfg.LoggingOn, 1);
    WriteLog("still logged");
    EXPECT_EQ(ReadFile("T3Dlog.txt"), LogHeader + "kept\nstill logged\n");
}

} // namespace
