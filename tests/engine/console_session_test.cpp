// Scripted sessions of the console engine: lines in, the exact lines out.
#include <gtest/gtest.h>

#include <fstream>

#include "console_session_util.h"
#include "engine/hash.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"

namespace {

// The board print: eight rows of pieces ('.' empty) from the top, side A's back rank first.
Lines Diagram(const std::vector<std::string>& rows) {
    // Builds the expected board print: a blank line, then each row with a blank after every square
    // plus one more blank and the rank number, then a blank line and the file letters. Row 0
    // "rnbqkbnr" becomes "r n b q k b n r  8".
    Lines d{""};
    for (int r = 0; r < 8; ++r) {
        std::string line;
        for (char c : rows[r]) line += std::string(1, c) + " ";
        d.push_back(line + " " + std::to_string(8 - r));
    }
    d.push_back("");
    d.push_back("a b c d e f g h");
    return d;
}

const std::vector<std::string> StartRows = {"rnbqkbnr", "pppppppp", "........", "........",
                                            "........", "........", "PPPPPPPP", "RNBQKBNR"};

// A session with the smallest hash table, for the tests that look past the start-up.
Lines Session(const Lines& input) {
    return RunSession(input, {{"TConfig.txt", "ht 4\n"}});
}

// Concatenates the parts in the order given.
Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// These are the lines sent in answer to the "xboard" command.
const Lines Features = {"feature setboard=1", "feature analyze=0", "feature time=1",
                        "feature myname=\"Tarvenox 2.4\"", "feature done=1"};
const Lines NewGameLines = Join({{"Starting new game"}, Diagram(StartRows), {"Ready to play! Goodluck", ""}});
// These lines are printed when no usable "ht" line is found; the table then gets 8 MB.
const Lines HashUnknown = {"Hashtable size unknown (or no line with \"ht X\" (with X in MB) in config file)",
                           "Size has to be a minimum of 4 MB, to a maximum of 128 MB. Switching to 8 MB"};

// Without a configuration file or a book, start-up says both are missing and falls back to 8 MB,
// and the session ends by freeing the table.
TEST(ConsoleSession, StartUpWithoutConfigurationAndBook) {
    const Lines expected =
        Join({{"Tarvenox 2.4 chess engine by Quendrick", "", "Configuration-file (TConfig.txt) not found!"},
              HashUnknown,
              {"Preparing 8 Mb for hashtables.. ", "Done", "Openingbook (Tarvenox.bk) not found!", "",
               "Type :", "huh [enter] ,to get a short list of commands.", ""},
              NewGameLines,
              {"Freeing hashtable memory..", "Done."}});
    EXPECT_EQ(RunSession({"quit"}), expected);
    // The hash table holds 125,000 entries per MB: 8 MB gives 1,000,000, 4 MB gives 500,000 and
    // 128 MB gives 16,000,000.
    EXPECT_EQ(HT.HashEntryCount, 1000000);
    // The end of the input is a "quit".
    EXPECT_EQ(RunSession({}), expected);
}

TEST(ConsoleSession, StartUpWithConfigurationAndBook) {
    // The book file only has to exist to be found; with no move played, its content does not
    // matter here.
    const Lines out =
        RunSession({"xboard", "quit"}, {{"TConfig.txt", "ht 4\nkib 1\n"}, {"Tarvenox.bk", "x\n"}});
    // Each configuration line is echoed with two trailing blanks before its "Settings changed"
    // line. "kib 1" also adds the kibitz greeting after the new game.
    const Lines expected =
        Join({{"Tarvenox 2.4 chess engine by Quendrick", "",
               "Reading settings from configuration-file (TConfig.txt)", "ht 4  ", "kib 1  ",
               "Settings changed: Kibitzing turned on to mode 1", "Preparing 4 Mb for hashtables.. ", "Done",
               "Openingbook found (Tarvenox.bk)", "",
               "Type :", "huh [enter] ,to get a short list of commands.", "", "Starting new game"},
              Diagram(StartRows),
              {"Ready to play! Goodluck", "",
               "tellics kibitz Tarvenox 2.4 by Quendrick, is ready to play! Goodluck"},
              Features,
              {"Freeing hashtable memory..", "Done."}});
    EXPECT_EQ(out, expected);
    EXPECT_EQ(Cfg.BookFound, 1);
}

struct ConfigCase {
    const char* Config;
    Lines Expected; // from the configuration message up to the preparing line
    // This is the expected HashEntryCount, 125,000 per MB of the size finally used.
    int32_t Entries;
};

// A size below 4 is raised to 4, and a three-digit size above 128 is capped at 128. A four-digit
// size, a second blank, a non-digit or no "ht" line at all falls back to 8 with the warning. "ht
// 08" without a line end still reads as 8.
TEST(ConsoleSession, ConfigurationKeys) {
    const std::string reading = "Reading settings from configuration-file (TConfig.txt)";
    // "rsn" takes 12 and 7 but echoes 3 and 100 without a message. "ctf 1" gives -10, while both 6
    // and 9 give 50. An unknown key such as "vid" is echoed with no message. Upper case, a leading
    // blank, a missing blank or a longer key stop a line from matching at all, so it is not even
    // echoed.
    const ConfigCase cases[] = {
        {"ht 2\n", {reading, "ht 2  ", "Preparing 4 Mb for hashtables.. "}, 500000},
        {"ht 8\n", {reading, "ht 8  ", "Preparing 8 Mb for hashtables.. "}, 1000000},
        {"ht 200\n", {reading, "ht 200  ", "Preparing 128 Mb for hashtables.. "}, 16000000},
        {"ht 1234\n", Join({{reading, "ht 1234  "}, HashUnknown, {"Preparing 8 Mb for hashtables.. "}}),
         1000000},
        {"ht  8\n", Join({{reading, "ht  8  "}, HashUnknown, {"Preparing 8 Mb for hashtables.. "}}), 1000000},
        {"ht x\n", Join({{reading, "ht x  "}, HashUnknown, {"Preparing 8 Mb for hashtables.. "}}), 1000000},
        {"ht 08", {reading, "ht 08  ", "Preparing 8 Mb for hashtables.. "}, 1000000},
        {"", Join({{reading}, HashUnknown, {"Preparing 8 Mb for hashtables.. "}}), 1000000},
        {"log 1\nht 16\n",
         {reading, "log 1  ", "Settings changed: Create log-file is turned on.", "ht 16  ",
          "Preparing 16 Mb for hashtables.. "},
         2000000},
        {"ht 4\nrsn 3\nrsn 12\nrsn 100\nrsn 7\n",
         {reading, "ht 4  ", "rsn 3  ", "rsn 12  ",
          "Settings changed: Resign is turned on to 12 pawns behind. ", "rsn 100  ", "rsn 7  ",
          "Settings changed: Resign is turned on to 7 pawns behind. ", "Preparing 4 Mb for hashtables.. "},
         500000},
        {"ht 4\nctf 1\nctf 6\nctf 9\n",
         {reading, "ht 4  ", "ctf 1  ", "Settings changed: Contemptfactor turned on to: -10", "ctf 6  ",
          "Settings changed: Contemptfactor turned on to: 50", "ctf 9  ",
          "Settings changed: Contemptfactor turned on to: 50", "Preparing 4 Mb for hashtables.. "},
         500000},
        {"ht 4\nspe 2\nspe 0\n",
         {reading, "ht 4  ", "spe 2  ", "Settings changed: Speculative style is turned on to setting 2",
          "spe 0  ", "Settings changed: Speculative style is turned on to setting 0",
          "Preparing 4 Mb for hashtables.. "},
         500000},
        {"ht 4\nslw 3\n",
         {reading, "ht 4  ", "slw 3  ", "Settings changed: Speed limitation turned on to mode 3",
          "Preparing 4 Mb for hashtables.. "},
         500000},
        // Windows line ends.
        {"ht 4\r\nhum 1\r\nvar 1\r\nsol 1\r\nkib 2\r\n",
         {reading, "ht 4  ", "hum 1  ", "Settings changed: Imitate \"human-behaviour\" is turned on.",
          "var 1  ", "Settings changed: Vary moves with random values turned on.", "sol 1  ",
          "Settings changed: Solve-mode (Brute force) is turned on.", "kib 2  ",
          "Settings changed: Kibitzing turned on to mode 2", "Preparing 4 Mb for hashtables.. "},
         500000},
        // Only exact lower-case keys followed by a blank match.
        {"ht 4\nHT 8\n ht 8\nlog1\nLog 1\n# ht 8\nvid 1\nhumm 1\n",
         {reading, "ht 4  ", "vid 1  ", "Preparing 4 Mb for hashtables.. "},
         500000},
    };
    for (const ConfigCase& c : cases) {
        const Lines out = RunSession({"quit"}, {{"TConfig.txt", c.Config}});
        ASSERT_GT(out.size(), 2u);
        Lines part;
        // Index 2 skips the banner and the blank line after it. "Done" follows the preparing line,
        // so the loop stops right after that line.
        for (size_t i = 2; i < out.size() && out[i] != "Done"; ++i) part.push_back(out[i]);
        EXPECT_EQ(part, c.Expected) << c.Config;
        EXPECT_EQ(HT.HashEntryCount, c.Entries) << c.Config;
    }
}

// "slw 3" gives a slice budget of 499 and turns the null move off, "spe 1" gives a speculative
// factor of 4, and "ctf 6" stores a contempt of -50 though it is printed as 50. Without a "log"
// line, logging stays off.
TEST(ConsoleSession, ConfigurationSettingsTaken) {
    RunSession({"quit"}, {{"TConfig.txt", "ht 4\nslw 3\nspe 1\nrsn 12\nctf 6\nkib 2\nvar 1\nhum 1\n"}});
    EXPECT_EQ(Cfg.StrengthLevel, 3);
    EXPECT_EQ(Cfg.SliceBudget, 499);
    EXPECT_EQ(Cfg.NullMoveAllowed, 0); // "slw 3" turns the null move off without "sol 1"
    EXPECT_EQ(Cfg.SpeculativeFactor, 4);
    EXPECT_EQ(Cfg.ResignThreshold, 12);
    EXPECT_EQ(Cfg.Contempt, -50);
    EXPECT_EQ(Cfg.KibitzMode, 2);
    EXPECT_EQ(Cfg.VaryMoves, 1);
    EXPECT_EQ(Cfg.HumanBehaviour, 1);
    EXPECT_EQ(Cfg.LoggingOn, 0);
    // "slw 1" gives a budget of 4999 and keeps the null move on.
    RunSession({"quit"}, {{"TConfig.txt", "ht 4\nslw 1\n"}});
    EXPECT_EQ(Cfg.SliceBudget, 4999);
    EXPECT_EQ(Cfg.NullMoveAllowed, 1);
}

// One scripted session: a name for the failure message, the input without its final "quit", and
// the expected lines.
struct CommandCase {
    const char* Name;
    Lines Input;
    Lines Expected;
};

TEST(ConsoleSession, Commands) {
    const Lines afterE4 = Diagram(
        {"rnbqkbnr", "pppppppp", "........", "........", "....P...", "........", "PPPP.PPP", "RNBQKBNR"});
    // The "huh" answer, with an empty line before and after it.
    const Lines help = {"",
                        "Short list of commands. (view Readme.txt for more help.)",
                        "Type moves in coordinate form, for instance: e2e4 [enter] ",
                        "or g1f3 [enter].",
                        "new   - to start a new game.",
                        "go    - to let Tarvenox play the side currently on move.",
                        "force - to feed in moves for both sides.",
                        "hint  - when possible, Tarvenox will give a hintmove.",
                        "level [moves] [minutes] 0 - to set a tournament timecontrol.",
                        "Tarvenox understands the setboard command, see Winboard documentation",
                        "for a description on how to use this command. (and other commands.)",
                        "quit  - to quit Tarvenox.",
                        ""};
    // "xboard" must match exactly, and "sd" raises 1 to 2 and lowers 45 to 39. The silent commands
    // and move-like text of the wrong shape print nothing, and a move of the side not to move is
    // refused. The board is printed after a move only outside xboard mode, and a fifth character
    // after a move that is not a promotion is ignored.
    const CommandCase cases[] = {
        {"xboard", {"xboard"}, Features},
        {"xboard not exact", {"xboard ", "XBOARD", " xboard"}, {}},
        {"sd",
         {"sd 5", "sd 1", "sd 45", "sd 123"},
         {"Setting searchdepth to: 5 ply", "Setting searchdepth to: 2 ply", "Setting searchdepth to: 39 ply",
          "Setting searchdepth to: 0 ply"}},
        {"st",
         {"st 10", "st ", "st", "st 7x"},
         {"Setting searchtime per move to: 10 seconds", "Setting searchtime per move to: 10 seconds",
          "Setting searchtime per move to: 70 seconds"}},
        {"st after new", {"st  5"}, {"Setting searchtime per move to: 5 seconds"}},
        {"level", {"level 40 5 0"}, {"Setting timecontrol to: level 40 5 0         "}},
        {"silent commands",
         {"time 6000", "otim 5000", "protover 2", "post", "hard", "easy", "computer", "result 1-0",
          "accepted done", "?", "undo", "", "e2e", "e2", "e2e9", "i2e4"},
         {}},
        {"hint after new", Join({{"new", "hint"}}), Join({NewGameLines, {"Hint: none"}})},
        {"e2e4", {"force", "e2e4"}, Join({{"Found usermove : e4      "}, afterE4})},
        {"e2e5", {"e2e5"}, {"Illegal move: e2e5"}},
        {"move of the wrong side", {"e7e5"}, {"Illegal move: e7e5"}},
        {"fifth character ignored", {"xboard", "force", "e2e4x"}, Join({Features, {"Found usermove : e4      "}})},
        {"huh", {"huh"}, help},
        {"force: both sides",
         {"xboard", "force", "e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5c6", "d7c6"},
         Join({Features,
               {"Found usermove : e4      ", "Found usermove : e5     ", "Found usermove : Nf3      ",
                "Found usermove : Nc6     ", "Found usermove : Bb5      ", "Found usermove : a6     ",
                "Found usermove : Bxc6      ", "Found usermove : dxc6     "}})},
        {"check mark",
         {"xboard", "force", "e2e4", "f7f6", "d1h5"},
         Join({Features,
               {"Found usermove : e4      ", "Found usermove : f6     ", "Found usermove : Qh5+      "}})},
        {"castling",
         {"xboard", "force", "e2e4", "e7e5", "g1f3", "g8f6", "f1c4", "f8c5", "e1g1", "e8g8"},
         Join({Features,
               {"Found usermove : e4      ", "Found usermove : e5     ", "Found usermove : Nf3      ",
                "Found usermove : Nf6     ", "Found usermove : Bc4      ", "Found usermove : Bc5     ",
                "Found usermove : O-O      ", "Found usermove : O-O     "}})},
        {"fool's mate claim",
         {"xboard", "force", "f2f3", "e7e5", "g2g4", "d8h4"},
         Join({Features,
               {"Found usermove : f3      ", "Found usermove : e5     ", "Found usermove : g4      ",
                "Found usermove : Qh4+     ", "0-1 {Tarvenox claims: Black gave checkmate}"}})},
    };
    // In the expected move lines, White's moves end with six blanks and Black's with five, and the
    // notation carries "+" for check and "O-O" for castling.
    for (const CommandCase& c : cases) {
        Lines input = c.Input;
        input.push_back("quit");
        EXPECT_EQ(CommandOutput(Session(input)), c.Expected) << c.Name;
    }
}

// A set-up needs exactly one king of each colour. A refused one prints "Illegal position", as a
// tellusererror line in xboard mode, and leaves the game as it was, so "e2e4" still plays from the
// start. Promotion takes "n" or "N" for a knight and defaults to a queen, and a clock of 99 plus
// one king move reaches the fifty-move draw.
TEST(ConsoleSession, SetBoard) {
    const Lines setUp = {"Setting up the receaved board position : "};
    const Lines kings = Join({setUp, Diagram({"........", "........", "........", "........", "........",
                                              "........", "........", "K......k"})});
    const CommandCase cases[] = {
        {"two kings on the first rank",
         {"xboard", "setboard 8/8/8/8/8/8/8/K6k w - - 0 1"},
         Join({Features, kings})},
        {"printed in console mode too", {"setboard 8/8/8/8/8/8/8/K6k w - - 0 1"}, kings},
        {"no kings, xboard",
         {"xboard", "setboard 8/8/8/8/8/8/8/8 w - - 0 1"},
         Join({Features, {"tellusererror Illegal position"}})},
        {"no kings, console", {"setboard 8/8/8/8/8/8/8/8 w - - 0 1"}, {"Illegal position"}},
        {"two black kings", {"setboard kk6/8/8/8/8/8/8/K7 w - - 0 1"}, {"Illegal position"}},
        {"white king missing", {"setboard k7/8/8/8/8/8/8/8 w - - 0 1"}, {"Illegal position"}},
        {"cut short", {"setboard rnbqkbnr/pppp"}, {"Illegal position"}},
        {"refused set-up keeps the game",
         {"xboard", "setboard 8/8/8/8/8/8/8/8 w - - 0 1", "force", "e2e4"},
         Join({Features, {"tellusererror Illegal position", "Found usermove : e4      "}})},
        {"under-promotion to a knight",
         {"xboard", "setboard 8/4P3/8/8/8/8/1R6/K6k w - - 0 1", "e7e8n"},
         Join({Features,
               setUp,
               Diagram({"........", "....P...", "........", "........", "........", "........", ".R......",
                        "K......k"}),
               {"Found usermove : e8=N      "}})},
        {"under-promotion with the queen's check mark",
         {"xboard", "setboard 7k/4P3/8/8/8/8/8/KR6 w - - 0 1", "e7e8N"},
         Join({Features,
               setUp,
               Diagram({".......k", "....P...", "........", "........", "........", "........", "........",
                        "KR......"}),
               {"Found usermove : e8=N+     "}})},
        {"promotion to a queen",
         {"xboard", "setboard 7k/4P3/8/8/8/8/8/KR6 w - - 0 1", "e7e8"},
         Join({Features,
               setUp,
               Diagram({".......k", "....P...", "........", "........", "........", "........", "........",
                        "KR......"}),
               {"Found usermove : e8=Q+     "}})},
        {"en passant right after set-up",
         {"xboard", "setboard 4k3/8/8/8/3pP3/8/8/4K2R b K e3 0 1", "d4e3"},
         Join({Features,
               setUp,
               Diagram({"....k...", "........", "........", "........", "...pP...", "........", "........",
                        "....K..R"}),
               {"Found usermove : dxe3ep    "}})},
        {"en passant for White",
         {"xboard", "setboard 4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 9", "d5e6"},
         Join({Features,
               setUp,
               Diagram({"....k...", "........", "........", "...Pp...", "........", "........", "........",
                        "....K..."}),
               {"Found usermove : dxe6ep    "}})},
        {"fifty-move count from the set-up",
         {"xboard", "setboard 7k/8/8/8/8/8/8/KR6 w - - 99 60", "a1a2"},
         Join({Features,
               setUp,
               Diagram({".......k", "........", "........", "........", "........", "........", "........",
                        "KR......"}),
               {"Found usermove : Ka2      ", "1/2-1/2 {Tarvenox claims: Draw by 50 move rule}"}})},
    };
    for (const CommandCase& c : cases) {
        Lines input = c.Input;
        input.push_back("quit");
        EXPECT_EQ(CommandOutput(Session(input)), c.Expected) << c.Name;
    }
}

// The expected state after one set-up line: castling bits, side to move, en passant file and
// half-move clock.
struct SetUpState {
    const char* Line;
    uint8_t Castling, Side, EnPassant, HalfMoveClock;
};

TEST(ConsoleSession, SetBoardFields) {
    // Full KQkq with every piece at home gives 15, a missing h1 rook drops 1, a king off e1 drops
    // 1 and 2, and "KKKK" sets only 1. En passant counts only when a pawn of the side to move
    // stands beside the target, giving file 4 for e; otherwise the value is 10. A clock of 300 is
    // stored as 255, and missing fields mean White to move with no rights.
    const SetUpState cases[] = {
        {"setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 15, 0, 10, 0},
        {"setboard r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 2 + 4 + 8, 0, 10, 0}, // rook missing from h1
        {"setboard r3k2r/8/8/8/8/8/8/R2K3R b KQkq - 12 30", 4 + 8, 1, 10, 12}, // king off its square
        {"setboard r3k2r/8/8/8/8/8/8/R3K2R w KKKK - 0 1", 1, 0, 10, 0},
        {"setboard 4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 0, 1, 4, 0},
        {"setboard 4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", 0, 1, 10, 0},  // no pawn beside
        {"setboard 4k3/8/8/8/3pP3/8/8/4K3 w - e3 0 1", 0, 0, 10, 0}, // White cannot take its own
        {"setboard 4k3/8/8/3Pp3/8/8/8/4K3 w - e6 3 9", 0, 0, 4, 3},
        {"setboard 4k3/8/8/8/8/8/8/4K3 w - - 300 1", 0, 0, 10, 255},
        {"setboard 4k3/8/8/8/8/8/8/4K3", 0, 0, 10, 0},
        {"setboard 4k3/8/8/8/8/8/8/4K3 b", 0, 1, 10, 0},
        {"setboard 4k3/8/8/8/8/8/8/4K3 b KQ", 0, 1, 10, 0},
    };
    for (const SetUpState& c : cases) {
        Session({"xboard", c.Line, "quit"});
        EXPECT_EQ(G.CastlingRights[0], c.Castling) << c.Line;
        EXPECT_EQ(G.SideToMove, c.Side) << c.Line;
        EXPECT_EQ(G.EnPassantFile[0], c.EnPassant) << c.Line;
        EXPECT_EQ(G.HalfMoveClock, c.HalfMoveClock) << c.Line;
        // Every accepted set-up also turns force mode on, leaves the board unturned, marks the
        // game as set up and out of book, and restarts the half-move count.
        EXPECT_EQ(G.ForceMode, 1) << c.Line;
        EXPECT_EQ(G.BoardFlipped, 0) << c.Line;
        EXPECT_EQ(G.SetUpFlag, 1) << c.Line;
        EXPECT_EQ(G.OutOfBook, 1) << c.Line;
        EXPECT_EQ(G.HalfMoveCount, 0) << c.Line;
    }
    // Side B's king on a1, side A's on h1.
    Session({"setboard 8/8/8/8/8/8/8/K6k w - - 0 1", "quit"});
    // Square numbers follow the ten-column layout: a1 is (7+2)*10 + 0+1 = 91 and h1 is 98.
    EXPECT_EQ(G.GameBoard[91], KingB);
    EXPECT_EQ(G.GameBoard[98], KingA);
}

// Setting up a position again clears its earlier occurrences from the repetition count. After the
// second set-up the position counts once and each four-move cycle returns to it once more, so only
// the end of the second cycle after it makes three and brings the claim.
TEST(ConsoleSession, SetUpPositionsNeverRepeatFalsely) {
    const Lines cycle = {"a1a2", "h8g8", "a2a1", "g8h8"};
    const Lines cycleOut = {"Found usermove : Ka2      ", "Found usermove : Kg8     ",
                            "Found usermove : Ka1      ", "Found usermove : Kh8     "};
    // The move counters are appended per set-up ("0 1", then "4 3"), so the two set-ups differ
    // only in those fields.
    const char* position = "7k/8/8/8/8/8/8/KR6 w - - ";
    const Lines board = Join({{"Setting up the receaved board position : "},
                              Diagram({".......k", "........", "........", "........", "........", "........",
                                       "........", "KR......"})});
    Lines input = {"xboard", std::string("setboard ") + position + "0 1"};
    input.insert(input.end(), cycle.begin(), cycle.end());
    // The same position set up again: its earlier occurrences are gone.
    input.push_back(std::string("setboard ") + position + "4 3");
    input.insert(input.end(), cycle.begin(), cycle.end());
    input.insert(input.end(), cycle.begin(), cycle.end()); // a real third occurrence
    input.push_back("quit");
    const Lines expected = Join({Features,
                                 board,
                                 cycleOut,
                                 board,
                                 cycleOut,
                                 cycleOut,
                                 {"1/2-1/2 {Tarvenox claims: Draw by 3x repetition}"}});
    EXPECT_EQ(CommandOutput(Session(input)), expected);
}

TEST(ConsoleSession, GameStateAfterCommands) {
    Session({"force", "e2e4x", "quit"});
    // e2 is square (6+2)*10 + 4+1 = 85 and e4 is 65. A move without promotion still records QueenB
    // as its promotion piece, and the "x" after the move is ignored.
    EXPECT_EQ(G.HalfMoveCount, 1);
    EXPECT_EQ(G.PlayedFrom[0], 85);
    EXPECT_EQ(G.PlayedTo[0], 65);
    EXPECT_EQ(G.PlayedPromotion[0], QueenB);
    EXPECT_EQ(G.MoveCountB, 1);
    EXPECT_EQ(G.SideToMove, 1);
    EXPECT_EQ(G.EnPassantFile[0], NoEnPassant);

    Session({"xboard", "setboard 8/4P3/8/8/8/8/1R6/K6k w - - 0 1", "force", "e7e8n", "quit"});
    // e8 is square 25; the fifth letter picks the piece, which is stored both on the board and in
    // the record.
    EXPECT_EQ(G.GameBoard[25], KnightB);
    EXPECT_EQ(G.PlayedPromotion[0], KnightB);

    Session({"xboard", "setboard 8/4P3/8/8/8/8/1R6/K6k w - - 0 1", "force", "e7e8q", "quit"});
    EXPECT_EQ(G.GameBoard[25], QueenB);
    EXPECT_EQ(G.PlayedPromotion[0], QueenB);

    // With White to move, "go" turns the board (BoardFlipped 1) and leaves force mode.
    Session({"force", "go", "quit"}); // White to move: the engine takes White
    EXPECT_EQ(G.BoardFlipped, 1);
    EXPECT_EQ(G.ForceMode, 0);

    Session({"force", "quit"});
    EXPECT_EQ(G.ForceMode, 1);
    // "new" ends force mode again.
    Session({"force", "new", "quit"});
    EXPECT_EQ(G.ForceMode, 0);
}

// The old log is replaced, not added to. Each input line is logged after "From user:", the refused
// move with its message, and the board only after e2e4, since "xboard" came before e7e5.
TEST(ConsoleSession, LogFile) {
    SessionDir dir;
    dir.Write("TConfig.txt", "log 1\nht 4\n");
    dir.Write("Tarvenox.log", "an old log\n");
    RunSession(dir, {"force", "e2e4", "xboard", "e2e5", "e7e5", "quit"});
    const Lines start = Diagram(StartRows);
    const Lines afterE4 = Diagram(
        {"rnbqkbnr", "pppppppp", "........", "........", "....P...", "........", "PPPP.PPP", "RNBQKBNR"});
    const Lines expected =
        Join({{"Tarvenox 2.4 By Quendrick                   Log-file",
               "-------------------------------------------------------", "Starting new game"},
              start,
              {"Ready to play! Goodluck", "From user: force", "From user: e2e4", "Found usermove : e4      "},
              afterE4,
              {"From user: xboard", "From user: e2e5", "Illegal move: e2e5", "From user: e7e5",
               "Found usermove : e5     ", "From user: quit"}});
    EXPECT_EQ(SplitLines(dir.Read("Tarvenox.log")), expected);
}

TEST(ConsoleSession, LogFileCreatedAtEachLogLine) {
    SessionDir dir;
    // A second "log 1" creates the file again, so the header appears only once and the new game
    // follows at index 2.
    dir.Write("TConfig.txt", "log 1\nlog 1\nht 4\n");
    RunSession(dir, {"quit"});
    const Lines log = SplitLines(dir.Read("Tarvenox.log"));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "Tarvenox 2.4 By Quendrick                   Log-file");
    EXPECT_EQ(log[2], "Starting new game"); // only the second header remains
}

TEST(ConsoleSession, NoLogWithoutTheSetting) {
    SessionDir dir;
    dir.Write("TConfig.txt", "log 0\nht 4\n");
    RunSession(dir, {"e2e4", "quit"});
    // With "log 0", no log file is created at all.
    EXPECT_FALSE(std::ifstream(dir.Path + "/Tarvenox.log").good());
}

} // namespace
