// Input lines from the interface: the line reader, and bad input that must never crash or corrupt the game.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#include "console_session_util.h"
#include "engine/console/commands.h"
#include "engine/console/console_io.h"
#include "engine/console/startup.h"
#include "engine/settings.h"
#include "engine/state.h"

namespace {

// Each case writes raw bytes to a temporary file and collects lines until ReadLineFrom returns
// false. One CR before the LF is dropped ("a\r\r\n" gives "a\r"), a CR inside a line stays, a CR
// that ends the file is dropped, empty lines count and a NUL byte is kept.
TEST(ConsoleInput, LineReader) {
    // 300 characters exceed the 255-character limit. The expected lines keep the first 255, drop
    // the other 45 together with their line end, and read "next" as the following line.
    const std::string longLine(300, 'x');
    struct ReadCase {
        std::string Raw;
        Lines Expected;
    };
    const ReadCase cases[] = {
        {"e2e4\r\nquit\n", {"e2e4", "quit"}},
        {"a\r\r\n", {"a\r"}}, // one carriage return only
        {"a\rb\n", {"a\rb"}},
        {"last line\r", {"last line"}},
        {"\n\n", {"", ""}},
        {"", {}},
        {longLine + "\r\nnext\n", {longLine.substr(0, 255), "next"}},
        {std::string("nul\0byte\n", 9), {std::string("nul\0byte", 8)}},
    };
    for (const ReadCase& c : cases) {
        std::FILE* file = std::tmpfile();
        std::fwrite(c.Raw.data(), 1, c.Raw.size(), file);
        // Writing leaves the position at the end, so without rewinding the first read would
        // already meet end of file.
        std::rewind(file);
        Lines lines;
        std::string line;
        while (ReadLineFrom(file, line)) lines.push_back(line);
        // The first 20 raw characters in the message tell the failing case apart.
        EXPECT_EQ(lines, c.Expected) << c.Raw.substr(0, 20);
        // The end of the input stays the end: no empty lines read on and on.
        EXPECT_FALSE(ReadLineFrom(file, line));
        std::fclose(file);
    }
}

TEST(ConsoleInput, InterruptFromTheInterfaceIsIgnored) {
    PrepareConsole();
    // raise delivers the signal at once. Unless PrepareConsole has set SIGINT to be ignored, its
    // default action ends the test process before SUCCEED is reached.
    std::raise(SIGINT); // xboard sends it; the engine must live on
    SUCCEED();
}

// Copies the parts of the global game G that a line may change, so each line's effect is judged by
// comparing a copy taken before with one taken after. Only element 0 of the castling and en
// passant arrays is copied.
struct GameSnapshot {
    uint8_t Board[BoardSize];
    uint8_t Side, Flipped, Castling, EnPassant, HalfMoveClock, Force;
    int16_t HalfMoveCount, CountA, CountB;
    uint8_t From[RecordSize], To[RecordSize], Promotion[RecordSize];

    static GameSnapshot Take() {
        GameSnapshot s;
        std::memcpy(s.Board, G.GameBoard, BoardSize);
        s.Side = G.SideToMove;
        s.Flipped = G.BoardFlipped;
        s.Castling = G.CastlingRights[0];
        s.EnPassant = G.EnPassantFile[0];
        s.HalfMoveClock = G.HalfMoveClock;
        s.Force = G.ForceMode;
        s.HalfMoveCount = G.HalfMoveCount;
        s.CountA = G.MoveCountA;
        s.CountB = G.MoveCountB;
        std::memcpy(s.From, G.PlayedFrom, RecordSize);
        std::memcpy(s.To, G.PlayedTo, RecordSize);
        std::memcpy(s.Promotion, G.PlayedPromotion, RecordSize);
        return s;
    }
    // Compares the position only: board, side, orientation, castling, en passant and clock,
    // without the counts or the move record.
    bool SamePosition(const GameSnapshot& o) const {
        return std::memcmp(Board, o.Board, BoardSize) == 0 && Side == o.Side && Flipped == o.Flipped &&
               Castling == o.Castling && EnPassant == o.EnPassant && HalfMoveClock == o.HalfMoveClock;
    }
    // With upTo set to the half-move count before a move, this checks that the moves already
    // recorded were left alone.
    bool SameRecord(const GameSnapshot& o, int upTo) const {
        return std::memcmp(From, o.From, upTo) == 0 && std::memcmp(To, o.To, upTo) == 0 &&
               std::memcmp(Promotion, o.Promotion, upTo) == 0;
    }
    bool Same(const GameSnapshot& o) const {
        return SamePosition(o) && Force == o.Force && HalfMoveCount == o.HalfMoveCount &&
               CountA == o.CountA && CountB == o.CountB && SameRecord(o, RecordSize);
    }
};

// Every square holds a piece, an empty square or (off the board) the border; the small fields stay in range.
::testing::AssertionResult GameIsSound() {
    for (int s = 0; s < BoardSize; ++s) {
        // Each row has ten columns, with two border rows above. Square 21 is row 0 file 0 and
        // square 98 is row 7 file 7, while squares 20 and 29 fall on files -1 and 8 and must hold
        // the border.
        const int row = s / 10 - 2, file = s % 10 - 1;
        const bool playing = row >= 0 && row < 8 && file >= 0 && file < 8;
        const uint8_t c = G.GameBoard[s];
        const bool piece = (c >= 1 && c <= 6) || c == EmptySquare || (c >= 11 && c <= 16);
        if (playing ? !piece : c != BorderSquare)
            return ::testing::AssertionFailure() << "square " << s << " holds " << int(c);
    }
    // Four castling bits allow at most 15.
    if (G.CastlingRights[0] > 15)
        return ::testing::AssertionFailure() << "castling " << int(G.CastlingRights[0]);
    if (G.EnPassantFile[0] > 7 && G.EnPassantFile[0] != NoEnPassant)
        return ::testing::AssertionFailure() << "en passant " << int(G.EnPassantFile[0]);
    if (G.SideToMove > 1 || G.BoardFlipped > 1) return ::testing::AssertionFailure() << "side or orientation";
    return ::testing::AssertionSuccess();
}

int Kings(uint8_t code) {
    int n = 0;
    for (int s = 21; s <= 98; ++s) n += G.GameBoard[s] == code;
    return n;
}

std::string RandomLine(std::mt19937& rng) {
    static const char* const commands[] = {
        "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "setboard 4k3/8/8/8/3pP3/8/8/4K2R b K e3 12 40",
        "level 40 5 0",
        "time 30000",
        "st 10",
        "sd 12",
        "xboard",
        "force",
        "hint",
        "huh",
    };
    static const char* const moves[] = {"e2e4", "e7e5", "g1f3", "b8c6",  "d2d4", "e5d4", "f1c4", "d4e3",
                                        "e1g1", "e8d7", "h1h8", "a7a8n", "e2e1", "d7d5", "c4f7", "e7e8q"};
    // rng() % n needs n above zero; every caller passes a fixed count or the length of a non-empty
    // string.
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    auto randomText = [&](int length, const std::string& alphabet) {
        std::string s;
        for (int i = 0; i < length; ++i) {
            // An empty alphabet means any byte from 0 to 255. A newline becomes a blank so that
            // each generated line stays one line of the script.
            char c = alphabet.empty() ? static_cast<char>(pick(256)) : alphabet[pick(alphabet.size())];
            if (c == '\n') c = ' ';
            s += c;
        }
        return s;
    };
    // There are seven kinds of line and the default takes only the value 6, so each kind comes
    // about once in seven lines.
    switch (pick(7)) {
    case 0: return randomText(pick(300), "");
    case 1: { // a command cut short
        const std::string full = commands[pick(10)];
        // pick(size) stays below the length, so the command is always cut short, possibly to
        // nothing.
        return full.substr(0, pick(full.size()));
    }
    case 2: return "setboard " + randomText(pick(90), "kqrbnpKQRBNP/012345678 9wb-KQkqabcdefgh");
    // Four characters from the coordinate letters and digits give move-shaped text, followed by up
    // to three random bytes.
    case 3: return randomText(4, "abcdefgh12345678") + randomText(pick(4), "");
    // A real command followed by 250 to 449 random bytes passes 255 characters, so the reader must
    // cut it.
    case 4: return std::string(commands[pick(10)]) + randomText(250 + pick(200), "");
    case 5: return "force";
    default: return moves[pick(16)];
    }
}

TEST(ConsoleInput, BadInputNeverCorruptsTheGame) {
    SessionDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    // StartUp looks for its files in the working directory, so the session runs in an empty one;
    // the old directory is restored at the end.
    std::filesystem::current_path(dir.Path);
    ResetEngineState();
    CapturedOutput out(dir.Path + "/output");
    ASSERT_TRUE(StartUp());

    // A fixed seed gives the same 3000 lines on each run, so a failure reproduces.
    std::mt19937 rng(20261216);
    std::string script;
    for (int i = 0; i < 3000; ++i) script += RandomLine(rng) + "\n";
    std::FILE* input = std::tmpfile();
    std::fwrite(script.data(), 1, script.size(), input);
    std::rewind(input);

    int applied = 0, setUps = 0;
    // The reader writes straight into Cfg.InputLine, which HandleCommand and the move-shape test
    // then read.
    while (ReadLineFrom(input, Cfg.InputLine)) {
        const std::string line = Cfg.InputLine;
        ASSERT_LE(line.size(), 255u);
        const GameSnapshot was = GameSnapshot::Take();
        // Lines recognised here are judged by the set-up rules below rather than by the move
        // rules.
        const bool setboard = line.size() >= 6 && line[0] == 's' && line[1] == 'e' && line[3] == 'b' &&
                              line[4] == 'o' && line[5] == 'a';
        // As the main loop does: side B's moves, side A's only in force mode.
        HandleCommand();
        // For example, with SideToMove 0 and BoardFlipped 0 the mover is side B, so a move-shaped
        // line is applied even outside force mode.
        const bool sideA = G.SideToMove != G.BoardFlipped;
        const bool move = HasMoveShape(Cfg.InputLine) && (!sideA || G.ForceMode == 1);
        if (move) ApplyUserMove(sideA ? MoverSideA : MoverSideB);
        const GameSnapshot now = GameSnapshot::Take();

        ASSERT_TRUE(GameIsSound()) << line;
        if (setboard) {
            // A set-up that changed the position must leave exactly one king of each kind, a
            // half-move count of zero, force mode on and an unturned board.
            if (!now.SamePosition(was)) {
                ++setUps;
                ASSERT_EQ(Kings(KingA), 1) << line;
                ASSERT_EQ(Kings(KingB), 1) << line;
                ASSERT_EQ(G.HalfMoveCount, 0) << line;
                ASSERT_EQ(G.ForceMode, 1) << line;
                ASSERT_EQ(G.BoardFlipped, 0) << line;
            } else {
                // An unchanged position is accepted only when nothing else changed either, or when
                // the set-up was taken anyway (SetUpFlag 1).
                ASSERT_TRUE(now.Same(was) || G.SetUpFlag == 1) << line;
            }
        } else if (move && !now.SamePosition(was)) {
            ++applied;
            ASSERT_EQ(now.HalfMoveCount, was.HalfMoveCount + 1) << line;
            ASSERT_TRUE(now.SameRecord(was, was.HalfMoveCount)) << line;
            ASSERT_EQ(now.From[was.HalfMoveCount], G.ParsedFrom) << line;
            ASSERT_EQ(now.To[was.HalfMoveCount], G.ParsedTo) << line;
            ASSERT_NE(now.Side, was.Side) << line;
        } else if (line != "force") {
            ASSERT_TRUE(now.Same(was)) << line;
        }
    }
    std::fclose(input);
    std::filesystem::current_path(before);
    // The script did play moves and set up positions, not only refuse them.
    EXPECT_GT(applied, 0);
    EXPECT_GT(setUps, 0);
}

} // namespace
