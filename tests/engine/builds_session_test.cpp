// The earlier builds at the console: start-up transcripts, configuration keys, and the commands
// and rules that differ (castling letters of 2.0, queen-only promotion, claims, 1.8's undo).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console_session_util.h"
#include "engine/board.h"
#include "engine/builds.h"
#include "engine/console/commands.h"
#include "engine/hash.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

// Concatenates the groups in the order given, so each expected transcript is built from the shared
// blocks below plus its own build-specific lines.
Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Printed by NewGame in every build: the board with rank 8 on top and each rank's number at the
// end of its row, then a trailing empty line.
const Lines NewGameLines = {"Starting new game",
                            "",
                            "r n b q k b n r  8",
                            "p p p p p p p p  7",
                            ". . . . . . . .  6",
                            ". . . . . . . .  5",
                            ". . . . . . . .  4",
                            ". . . . . . . .  3",
                            "P P P P P P P P  2",
                            "R N B Q K B N R  1",
                            "",
                            "a b c d e f g h",
                            "Ready to play! Goodluck",
                            ""};
// The 2.x builds print this block between the book line and the new game; the 1.8 transcripts omit
// it.
const Lines Hints = {"", "Type :", "huh [enter] ,to get a short list of commands.", ""};
// Every session here ends with "quit", so these two lines close every expected transcript.
const Lines Quit = {"Freeing hashtable memory..", "Done."};
// Printed when the configuration file is absent or lacks an "ht" line; the transcripts that follow
// then prepare 8 MB.
const Lines HashUnknown = {"Hashtable size unknown (or no line with \"ht X\" (with X in MB) in config file)",
                           "Size has to be a minimum of 4 MB, to a maximum of 64 MB. Switching to 8 MB"};

// The xboard feature lines sent after "xboard", with the build's full name quoted in myname.
Lines Features(const char* name) {
    return {"feature setboard=1", "feature analyze=0", "feature time=1",
            std::string("feature myname=\"") + name + "\"", "feature done=1"};
}

// No files are supplied, so the session reports the missing configuration and book and falls back
// to 8 MB.
TEST(BuildSession, StartUp21WithoutConfiguration) {
    BuildScope scope(Build21);
    const Lines expected =
        Join({{"Tarvenox 2.1 chess engine by Quendrick", "", "Configuration-file (TConfig.txt) not found!"},
              HashUnknown,
              {"Preparing 8 Mb for hashtables... (1075000 entries)", "Done",
               "Openingbook (Tarvenox.bk) not found!"},
              Hints,
              NewGameLines,
              Quit});
    EXPECT_EQ(RunSession({"quit"}), expected);
    // The stored entry count, 875,000, is below the 1,075,000 the preparing line announces.
    EXPECT_EQ(HT.HashEntryCount, 875000);
    // With no "spe" key, 2.1 keeps a factor of 2, whereas 1.8 in StartUp18 is left at 1.
    EXPECT_EQ(Cfg.SpeculativeFactor, 2);
}

// Both builds print the same transcript apart from their name; "kib 1" makes them send the kibitz
// greeting once "xboard" arrives.
TEST(BuildSession, StartUp21And20WithConfigurationAndBook) {
    struct Case {
        const BuildProfile* Build;
        const char* Name;
        Lines Greeting;
    };
    const Case cases[] = {
        {&Build21, "Tarvenox 2.1", {"tellics kibitz Tarvenox 2.1 by Quendrick, is ready to play! Goodluck"}},
        {&Build20, "Tarvenox 2.0", {"tellics kibitz Tarvenox 2.0 by Quendrick, is ready to play! Goodluck"}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the build being checked, since both builds share one loop.
        SCOPED_TRACE(c.Name);
        BuildScope scope(*c.Build);
        // The book's content is never checked; only its presence changes the line to "Openingbook
        // found".
        const Lines out =
            RunSession({"xboard", "quit"}, {{"TConfig.txt", "ht 8\nkib 1\n"}, {"Tarvenox.bk", "x\n"}});
        // Each configuration line is echoed with two trailing spaces, and a recognised key is
        // followed by its "Settings changed" line.
        const Lines expected = Join({{std::string(c.Name) + " chess engine by Quendrick", "",
                                      "Reading settings from configuration-file (TConfig.txt)", "ht 8  ",
                                      "kib 1  ", "Settings changed: Kibitzing turned on to mode 1",
                                      "Preparing 8 Mb for hashtables... (1075000 entries)", "Done",
                                      "Openingbook found (Tarvenox.bk)"},
                                     Hints,
                                     NewGameLines,
                                     c.Greeting,
                                     Features(c.Name),
                                     Quit});
        EXPECT_EQ(out, expected);
        EXPECT_EQ(HT.HashEntryCount, 875000);
    }
}

// 1.8 reads and names its own lower-case files, prints no hint lines and sends no greeting.
TEST(BuildSession, StartUp18) {
    // Unlike the other tests, 1.8 is given its files through an explicit SessionDir under their
    // lower-case names.
    BuildScope scope(Build18);
    SessionDir dir;
    dir.Write("tarvenox.txt", "ht 8\nkib 1\n");
    dir.Write("tarvenox.bk", "x\n");
    // "kib 1" is not echoed here, and KibitzMode stays 0 below: 1.8 passes over the key without a
    // word.
    const Lines expected = Join(
        {{"Tarvenox 1.8 chess engine by Quendrick", "",
          "Reading settings from configuration-file (tarvenox.txt)", "ht 8  ",
          "Preparing 8 Mb for hashtables... (1075000 entries)", "Done", "Openingbook found (tarvenox.bk)"},
         NewGameLines,
         Features("Tarvenox 1.8"),
         Quit});
    EXPECT_EQ(RunSession(dir, {"xboard", "quit"}), expected);
    EXPECT_EQ(HT.HashEntryCount, 875000);
    EXPECT_EQ(Cfg.SpeculativeFactor, 1);
    EXPECT_EQ(Cfg.KibitzMode, 0);

    // The files of the later builds are not its own; "huh" prints nothing.
    const Lines out = RunSession({"huh", "quit"}, {{"TConfig.txt", "ht 4\n"}, {"Tarvenox.bk", "x\n"}});
    const Lines upper =
        Join({{"Tarvenox 1.8 chess engine by Quendrick", "", "Configuration-file (tarvenox.txt) not found!"},
              HashUnknown,
              {"Preparing 8 Mb for hashtables... (1075000 entries)", "Done",
               "Openingbook (tarvenox.bk) not found!"},
              NewGameLines,
              Quit});
    EXPECT_EQ(out, upper);
}

// One configuration file per case; Factor, Level, Contempt and Kibitz are the Cfg values expected
// after start-up.
struct KeyCase {
    const BuildProfile* Build;
    const char* Config;
    Lines Expected; // between the reading line and the preparing line
    uint8_t Factor, Level;
    int16_t Contempt;
    uint8_t Kibitz;
};

TEST(BuildSession, ConfigurationKeys) {
    // For 2.1 the message shows a contempt of -10 while Cfg.Contempt holds 10; "spe 1" leaves the
    // factor at 4 and "slw 3" the level at 3.
    const KeyCase cases[] = {
        {&Build21,
         "ht 8\nctf 1\nspe 1\nslw 3\n",
         {"ht 8  ", "ctf 1  ", "Settings changed: Contemptfactor turned on to: -10", "spe 1  ",
          "Settings changed: Speculative style is turned on to setting 1", "slw 3  ",
          "Settings changed: Speed limitation turned on to mode 3"},
         4,
         3,
         10,
         0},
        // 2.0 does not know "ctf": no contempt.
        {&Build20,
         "ht 99\nctf 1\nkib 2\n",
         {"ht 99  ", "kib 2  ", "Settings changed: Kibitzing turned on to mode 2"},
         2,
         0,
         0,
         2},
        // 1.8: factors 1, 3, 5; "slw" 1 and 2 only; no "kib", "vid" or "ctf".
        {&Build18,
         "ht 8\nspe 2\nslw 3\nkib 1\nvid 1\nctf 1\n",
         {"ht 8  ", "spe 2  ", "Settings changed: Speculative style is turned on to setting 2", "slw 3  "},
         5,
         0,
         0,
         0},
        {&Build18,
         "ht 2\nspe 1\nslw 2\n",
         {"ht 2  ", "spe 1  ", "Settings changed: Speculative style is turned on to setting 1", "slw 2  ",
          "Settings changed: Speed limitation turned on to mode 2"},
         3,
         2,
         0,
         0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.Config);
        BuildScope scope(*c.Build);
        // 1.8 reads only its lower-case file, so the name must follow the build or the keys are
        // never seen.
        const char* file = c.Build == &Build18 ? "tarvenox.txt" : "TConfig.txt";
        const Lines out = RunSession({"quit"}, {{file, c.Config}});
        Lines part;
        // Skips the banner, the blank line and the reading line, then keeps every line up to the
        // first one starting with "Preparing"; rfind with position 0 is a prefix test.
        for (size_t i = 3; i < out.size() && out[i].rfind("Preparing", 0) != 0; ++i) part.push_back(out[i]);
        EXPECT_EQ(part, c.Expected);
        EXPECT_EQ(Cfg.SpeculativeFactor, c.Factor);
        EXPECT_EQ(Cfg.StrengthLevel, c.Level);
        EXPECT_EQ(Cfg.Contempt, c.Contempt);
        EXPECT_EQ(Cfg.KibitzMode, c.Kibitz);
    }
    // The table sizes of the earlier builds: 4 to 64 MB, 125,000 entries fewer than announced.
    BuildScope scope(Build20);
    // An "ht 99" key gives no "Settings changed" line, so the preparing line sits at index 4,
    // right after the echo.
    const Lines big = RunSession({"quit"}, {{"TConfig.txt", "ht 99\n"}});
    // 99 MB is cut down to 64 MB.
    EXPECT_EQ(big[4], "Preparing 64 Mb for hashtables... (8075000 entries)");
    EXPECT_EQ(HT.HashEntryCount, 7875000);
    const Lines small = RunSession({"quit"}, {{"TConfig.txt", "ht 2\n"}});
    // 2 MB is raised to the 4 MB minimum; again the stored 375,000 is below the 575,000 announced.
    EXPECT_EQ(small[4], "Preparing 4 Mb for hashtables... (575000 entries)");
    EXPECT_EQ(HT.HashEntryCount, 375000);
}

// The engine's move and kibitz lines after a short search. 2.1 and 2.0 kibitz the "ply:" line
// with the q-node share, which stays sound below 100 nodes (the statistics' figure divides by the
// node count in hundreds); 1.8 sends a promotion without its letter and never kibitzes.
TEST(BuildSession, MoveAndKibitzLines) {
    struct Case {
        const BuildProfile* Build;
        const char* Fen;
        Lines Expected; // the lines from "move" on, up to the quit path
    };
    // Black, to move, has a bare king against king and rook; in the promotion position Black's
    // a-pawn promotes.
    const char* rook = "setboard 7k/8/8/8/8/8/8/K6R b - - 0 1";
    const char* promotion = "setboard 7k/5K2/6P1/8/8/8/p7/8 b - - 0 1";
    // Build24 kibitzes a different line (depth, score, legalmoves), while 2.1 and 2.0 give
    // identical output for the rook position.
    const Case cases[] = {
        {&Build24, rook, {"move h8g7", "tellics kibitz depth:2 score:-5.92 nodes:32 nps:32 legalmoves:2"}},
        {&Build21, rook, {"move h8g7", "tellics kibitz ply:2(mx:3) scr:-5.96 nodes:21 q:0% nps:21"}},
        {&Build20, rook, {"move h8g7", "tellics kibitz ply:2(mx:3) scr:-5.96 nodes:21 q:0% nps:21"}},
        {&Build21, promotion, {"move a2a1q", "tellics kibitz ply:2(mx:4) scr:9.25 nodes:22 q:0% nps:22"}},
        {&Build18, promotion, {"move a2a1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fen);
        BuildScope scope(*c.Build);
        const char* file = c.Build == &Build18 ? "tarvenox.txt" : "TConfig.txt";
        // "sd 2" caps the search at depth 2 so the move and its figures are repeatable, and "kib
        // 1" turns kibitzing on for the builds that have it.
        const Lines out =
            CommandOutput(RunSession({"xboard", c.Fen, "sd 2", "go", "quit"}, {{file, "ht 4\nkib 1\n"}}));
        // Collects from the first "move " line on, keeping only lines that begin with "move " or
        // "tellics" and dropping everything else.
        Lines tail;
        bool seen = false;
        for (const std::string& line : out) {
            if (line.rfind("move ", 0) == 0) seen = true;
            if (seen && (line.rfind("move ", 0) == 0 || line.rfind("tellics", 0) == 0)) tail.push_back(line);
        }
        EXPECT_EQ(tail, c.Expected);
    }
}

// Commands fed to the handler as the main loop feeds them; returns what they printed.
std::string Feed(const std::vector<std::string>& lines) {
    // Everything printed while the lines are handled is captured and returned as one string.
    testing::internal::CaptureStdout();
    for (const std::string& line : lines) {
        Cfg.InputLine = line;
        HandleCommand();
        // A move-shaped line is passed to the handler and then also applied; the side argument is
        // MoverSideA when SideToMove and BoardFlipped differ, otherwise MoverSideB.
        if (HasMoveShape(line)) ApplyUserMove(G.SideToMove != G.BoardFlipped ? MoverSideA : MoverSideB);
    }
    return testing::internal::GetCapturedStdout();
}

// Call this inside a BuildScope, since the speculative factor is taken from the current build's
// Rules.
void StartConsoleEngine() {
    StartFreshEngine();
    Cfg.ConsoleMode = 0;
    Cfg.SpeculativeFactor = Rules.SpeculativeDefault;
    testing::internal::CaptureStdout();
    NewGame();
    // The new-game printout is discarded, so a later Feed returns only what its own commands
    // print.
    testing::internal::GetCapturedStdout();
}

TEST(BuildCommands, SetboardCastlingLetters) {
    struct Case {
        const BuildProfile* Build;
        uint8_t Rights;
    };
    // The white rooks have left their corners: only 2.0 keeps White's rights.
    const Case cases[] = {{&Build24, 12}, {&Build21, 12}, {&Build20, 15}, {&Build18, 12}};
    for (const Case& c : cases) {
        BuildScope scope(*c.Build);
        StartConsoleEngine();
        Feed({"setboard r3k2r/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1"});
        // Only the first entry of CastlingRights, the one for the game position, is compared.
        EXPECT_EQ(G.CastlingRights[0], c.Rights);
    }
}

// 1.8 generates, makes and writes every promotion as a queen, the opponent's included.
TEST(BuildCommands, QueenOnlyPromotionOf18) {
    struct Case {
        const BuildProfile* Build;
        std::vector<std::string> Promotions;
        uint8_t Placed;
        const char* Reported;
    };
    // Build24 lists all four promotions and honours the knight asked for; 1.8 lists only the queen
    // and places a queen although "e7e8n" is fed.
    const Case cases[] = {
        {&Build24, {"e7e8b", "e7e8n", "e7e8q", "e7e8r"}, KnightB, "Found usermove : e8=N"},
        {&Build18, {"e7e8q"}, QueenB, "Found usermove : e8=Q"},
    };
    for (const Case& c : cases) {
        BuildScope scope(*c.Build);
        StartConsoleEngine();
        Feed({"setboard 8/4P3/8/8/8/8/k7/7K w - - 0 1"});
        std::vector<std::string> promotions;
        // The prefix test keeps only the promotions of the e7 pawn, in the order LegalMoveTexts
        // lists them.
        for (const std::string& m : LegalMoveTexts())
            if (m.rfind("e7e8", 0) == 0) promotions.push_back(m);
        EXPECT_EQ(promotions, c.Promotions);
        const std::string out = Feed({"e7e8n"});
        // Index 25 is where the promoted piece is expected on GameBoard after the pawn reaches e8.
        EXPECT_EQ(G.GameBoard[25], c.Placed);
        EXPECT_NE(out.find(c.Reported), std::string::npos) << out;
    }
}

TEST(BuildCommands, Claims) {
    struct Case {
        const BuildProfile* Build;
        std::vector<std::string> Moves;
        std::string Claim; // empty: none
    };
    // "force" comes first so the engine only records the moves; d8h4 is the mating move.
    const std::vector<std::string> foolsMate = {"force", "f2f3", "e7e5", "g2g4", "d8h4"};
    // The king takes the rook on e2, leaving king and knight against king; only Build24 claims the
    // draw.
    const std::vector<std::string> bareKnight = {"setboard 4k3/8/8/8/8/8/4r3/4K1N1 w - - 0 1", "e1e2"};
    const Case cases[] = {
        {&Build24, foolsMate, "0-1 {Tarvenox claims: Black gave checkmate}"},
        {&Build21, foolsMate, "0-1 {Tarvenox claims: Black gave checkmate}"},
        {&Build18, foolsMate, "0-1 {Tarvenox claims: Black has mated}"},
        {&Build24, bareKnight, "1/2-1/2 {Tarvenox claims: Draw by insufficient material}"},
        {&Build21, bareKnight, ""},
        {&Build20, bareKnight, ""},
        {&Build18, bareKnight, ""},
    };
    for (const Case& c : cases) {
        BuildScope scope(*c.Build);
        StartConsoleEngine();
        const std::string out = Feed(c.Moves);
        // An empty claim means the word "claims" must appear nowhere; otherwise the claim must be
        // followed directly by a newline, so it has to end its line.
        if (c.Claim.empty())
            EXPECT_EQ(out.find("claims"), std::string::npos) << out;
        else
            EXPECT_NE(out.find(c.Claim + "\n"), std::string::npos) << out;
    }
}

// Everything of the game position that a take-back must restore.
struct GamePosition {
    // Board copies all BoardSize squares and the three repetition vectors copy all RepetitionSize
    // entries, so a stray change anywhere in them fails the comparison.
    std::vector<uint8_t> Board;
    uint8_t Flipped, Side, Castling, EnPassant, CheckA, CheckB, Clock;
    int16_t Count, CountA, CountB;
    std::vector<int32_t> Hashes;
    std::vector<uint16_t> Checks;
    std::vector<uint8_t> Sides;
    // The defaulted comparison checks every field in turn, which lets EXPECT_EQ compare whole
    // snapshots.
    bool operator==(const GamePosition&) const = default;
};

GamePosition Capture() {
    // Copies the globals rather than referring to them, so the snapshot stays fixed while further
    // commands change the game; of the per-ply arrays only entry 0 is taken.
    return {std::vector<uint8_t>(G.GameBoard, G.GameBoard + BoardSize),
            G.BoardFlipped,
            G.SideToMove,
            G.CastlingRights[0],
            G.EnPassantFile[0],
            G.InCheckA[0],
            G.InCheckB[0],
            G.HalfMoveClock,
            G.HalfMoveCount,
            G.MoveCountA,
            G.MoveCountB,
            std::vector<int32_t>(G.RepetitionHash, G.RepetitionHash + RepetitionSize),
            std::vector<uint16_t>(G.RepetitionCheck, G.RepetitionCheck + RepetitionSize),
            std::vector<uint8_t>(G.RepetitionSide, G.RepetitionSide + RepetitionSize)};
}

struct UndoCase {
    const char* Name;
    std::vector<std::string> Before; // the game up to the half-move taken back
    std::vector<std::string> Then;   // played, then taken back by as many "undo"
};

// 1.8's "undo" takes back the last half-move exactly: position, side to move, orientation,
// castling, en passant, counters and repetition history are those before it.
TEST(BuildCommands, UndoOf18TakesBackTheLastHalfMove) {
    // The "new" case plays no move, so one "undo" is fed and must leave the fresh position;
    // castling and en passant check that the rook and the captured pawn come back too.
    const UndoCase cases[] = {
        {"after a new game nothing happens", {"new"}, {}},
        {"one move", {"force"}, {"e2e4"}},
        {"castling", {"force", "e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"}, {"e1g1"}},
        {"double step and en passant", {"force", "e2e4", "a7a6", "e4e5", "d7d5"}, {"e5d6"}},
        {"two moves", {"force", "e2e4", "e7e5"}, {"g1f3", "b8c6"}},
        {"across a turn of the board", {"force", "e2e4", "e7e5", "go", "force"}, {"g1f3"}},
        {"back before the turn", {"force", "e2e4"}, {"e7e5", "go", "force", "g1f3"}},
        {"repetition history", {"force", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}, {"g8f6", "f3g1"}},
        {"after a set-up", {"setboard 4k3/8/8/8/8/8/4r3/4K1N1 w - - 0 1"}, {"e1e2"}},
    };
    BuildScope scope(Build18);
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartConsoleEngine();
        Feed(c.Before);
        const GamePosition before = Capture();
        Feed(c.Then);
        int halfMoves = 0;
        // Only move-shaped lines count, so "go" and "force" add no "undo".
        for (const std::string& m : c.Then) halfMoves += HasMoveShape(m) ? 1 : 0;
        // Makes sure the moves really changed the snapshot, so an "undo" that does nothing cannot
        // pass.
        if (halfMoves > 0) {
            EXPECT_FALSE(Capture() == before);
        }
        // At least one "undo" is sent even when nothing was played.
        for (int i = 0; i < (halfMoves == 0 ? 1 : halfMoves); ++i) Feed({"undo"});
        EXPECT_EQ(Capture(), before);
    }
    // A build without "undo" ignores it.
    BuildScope later(Build24);
    StartConsoleEngine();
    Feed({"force", "e2e4"});
    const GamePosition played = Capture();
    Feed({"undo"});
    EXPECT_EQ(Capture(), played);
}

} // namespace
