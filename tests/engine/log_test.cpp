// Log writer, board diagram and the banner's coded characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/board.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

// Every test that writes the log uses this one path and removes the file before and after use, so
// each read sees only its own lines.
std::string TempLogPath() {
    return UniqueTempPath("log_test.log");
}

// The whole file is read through its buffer into one string; a file that could not be opened reads
// back as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text NewGame prints is captured and thrown away, so it neither shows in the test output nor
// mixes into a later capture, which must start only after this one is collected.
void FreshGame() {
    StartFreshEngine();
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
}

// Logging is switched off first so the file must not even be created, then switched on: each call
// appends its text plus a newline, a 300-character text is cut to 255 characters, and an empty
// text still writes a bare newline.
TEST(WriteLog, AppendsLinesOnlyWhileLoggingIsOn) {
    FreshGame();
    const std::string path = TempLogPath();
    // Any file left over from an earlier run is removed, so the existence check and the exact
    // contents compare only what this test writes.
    std::filesystem::remove(path);
    Cfg.LogFile = path;
    Cfg.LoggingOn = 0;
    WriteLog("not written");
    EXPECT_FALSE(std::filesystem::exists(path));
    Cfg.LoggingOn = 1;
    WriteLog("first");
    WriteLog(std::string(300, 'x'));
    WriteLog("");
    // The three writes give "first\n", then 255 'x' and "\n", then "\n" from the empty text.
    EXPECT_EQ(ReadFile(path), "first\n" + std::string(255, 'x') + "\n\n");
    std::filesystem::remove(path);
}

// The start position as PrintBoard shows it: a blank line, ranks 8 down to 1 with the rank number
// after two spaces, a blank line, then the file letters.
const char* const StartDiagram = "\n"
                                 "r n b q k b n r  8\n"
                                 "p p p p p p p p  7\n"
                                 ". . . . . . . .  6\n"
                                 ". . . . . . . .  5\n"
                                 ". . . . . . . .  4\n"
                                 ". . . . . . . .  3\n"
                                 "P P P P P P P P  2\n"
                                 "R N B Q K B N R  1\n"
                                 "\n"
                                 "a b c d e f g h\n";

// The same start position seen from the other side: rank 1 on top and files read h to a, so the
// king and queen columns swap places on screen.
const char* const TurnedDiagram = "\n"
                                  "R N B K Q B N R  1\n"
                                  "P P P P P P P P  2\n"
                                  ". . . . . . . .  3\n"
                                  ". . . . . . . .  4\n"
                                  ". . . . . . . .  5\n"
                                  ". . . . . . . .  6\n"
                                  "p p p p p p p p  7\n"
                                  "r n b k q b n r  8\n"
                                  "\n"
                                  "h g f e d c b a\n";

// In each orientation, the printed diagram is checked first, and then LogBoard must write exactly
// the same text to the log file.
TEST(BoardDiagram, BothOrientationsOnScreenAndInTheLog) {
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned);
        FreshGame();
        if (turned) TurnGame();
        testing::internal::CaptureStdout();
        PrintBoard();
        const std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(shown, turned ? TurnedDiagram : StartDiagram);
        const std::string path = TempLogPath();
        std::filesystem::remove(path);
        Cfg.LogFile = path;
        Cfg.LoggingOn = 1;
        LogBoard();
        EXPECT_EQ(ReadFile(path), shown);
        std::filesystem::remove(path);
    }
}

// Only the piece placement appears in the diagram; the castling and en-passant fields of the FEN
// change nothing in it, and Black's pieces are lowercase.
TEST(BoardDiagram, PositionAfterMoves) {
    FreshGame();
    ASSERT_TRUE(SetUpFen("4k3/8/8/3pP3/8/8/8/R3K2q w Q d6 0 1"));
    testing::internal::CaptureStdout();
    PrintBoard();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n"
                                                      ". . . . k . . .  8\n"
                                                      ". . . . . . . .  7\n"
                                                      ". . . . . . . .  6\n"
                                                      ". . . p P . . .  5\n"
                                                      ". . . . . . . .  4\n"
                                                      ". . . . . . . .  3\n"
                                                      ". . . . . . . .  2\n"
                                                      "R . . . K . . q  1\n"
                                                      "\n"
                                                      "a b c d e f g h\n");
}

// Each code is printed once in its small form and once in its capital form; codes 27, 29 and 102
// print nothing in the small form but one character in the capital form.
TEST(CodedCharacters, Codes) {
    struct Case {
        uint8_t Code;
        const char* Small;
        const char* Capital;
    } cases[] = {
        {1, "a", "A"},  {26, "z", "Z"}, {100, " ", "\xa4"}, {101, ".", "\xa5"}, {30, "0", "^"},
        {39, "9", "g"}, {27, "", "["},  {29, "", "]"},      {102, "", "\xa6"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        PrintCodedChar(c.Code);
        // The code is streamed as an int because a uint8_t would print as a character in the
        // failure message.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.Small) << int(c.Code);
        testing::internal::CaptureStdout();
        PrintCodedCapital(c.Code);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.Capital) << int(c.Code);
    }
}

} // namespace
