// The thinking line: its columns, markers and the expected line walked through the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/board.h"
#include "engine/clock.h"
#include "engine/hash.h"
#include "engine/makemove.h"
#include "engine/node.h"
#include "engine/notation.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/thinking.h"
#include "engine/timecontrol.h"
#include "playout_util.h"

namespace {

// Time that TestClock hands to the engine once SetUpRoot installs it. SetUpRoot moves it from {10,
// 0, 0, 0} to {10, 0, 1, 23} around StartClock, and the line then shows an elapsed time of 123.
TimeOfDay Now;
TimeOfDay TestClock() {
    return Now;
}

// Slot of the move, castling and en passant tables that replays write to. It is kept apart from
// slot 0, read for the root's rights, and slot 1, which holds the root list.
constexpr uint8_t Scratch = 20;

// Plays one coordinate move on the search board through slot Scratch. It then copies the castling
// rights and en passant file that MakeMoveFull left in slot Scratch + 1 back into Scratch, so the
// next call goes on from the updated state in the same slot.
void PlayOnScratch(const std::string& move, uint8_t promotion) {
    ParseCoordinateMove(move);
    G.MoveFrom[Scratch][0] = G.ParsedFrom;
    G.MoveTo[Scratch][0] = G.ParsedTo;
    G.MovePromotion[Scratch][0] = promotion;
    MakeMoveFull(0, Scratch);
    G.CastlingRights[Scratch] = G.CastlingRights[Scratch + 1];
    G.EnPassantFile[Scratch] = G.EnPassantFile[Scratch + 1];
}

// Hash index and check word of position k of the line from the root (k = 1 is the root).
std::pair<int32_t, uint16_t> PositionKey(const std::string& rootMove, const std::vector<std::string>& line,
                                         int k) {
    // Starts from the game position with the root's rights, plays the root move when k > 1, then
    // line[0] .. line[k - 3]. For Italian, k = 4 plays e7e5, g1f3, b8c6. The board is left at
    // position k, and callers restore it.
    CopyGameBoardToSearchBoard();
    G.CastlingRights[Scratch] = G.CastlingRights[0];
    G.EnPassantFile[Scratch] = G.EnPassantFile[0];
    if (k > 1) PlayOnScratch(rootMove, QueenA);
    // Promotions alternate with the mover: the root move is side A's (QueenA), line[0] gets
    // QueenB, line[1] gets QueenA.
    for (int j = 2; j < k; ++j) PlayOnScratch(line[j - 2], j % 2 ? QueenA : QueenB);
    // k % 2 is 1 at the root and 0 after the root move. The check word is read after this hashing,
    // so both halves of the pair describe position k.
    int32_t h = ComputeHashIndex(k % 2, G.CastlingRights[Scratch], G.EnPassantFile[Scratch]);
    return {h, HT.NodeHashCheck16};
}

// Stores `line` as the table's moves of the positions after the root move.
void StoreLine(const std::string& rootMove, const std::vector<std::string>& line) {
    // Position 2, after the root move, gets line[0], and the last one stored is size + 1. The
    // position reached by the last move gets no entry.
    for (int k = 2; k < int(line.size()) + 2; ++k) {
        // Called only to leave position k on the board. The index is hashed again next so that
        // HT.NodeHashCheck16 and HT.NodeHashCheck8 both come from this position.
        PositionKey(rootMove, line, k);
        const int32_t h = ComputeHashIndex(k % 2, G.CastlingRights[Scratch], G.EnPassantFile[Scratch]);
        ParseCoordinateMove(line[k - 2]);
        StoreHashEntry(h, HT.NodeHashCheck16, HT.NodeHashCheck8, G.ParsedFrom, G.ParsedTo, 5, 0, 0);
    }
    // The replays left the board at the end of the line, so the root position is put back before
    // anything walks from it.
    CopyGameBoardToSearchBoard();
}

struct Root {
    const char* Fen;
    const char* Move;
    std::vector<std::string> Line;
};

// A root state: the root move at index 2 of the root list, window around the score.
void SetUpRoot(const Root& r, int depth, int score) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen(r.Fen));
    CopyGameBoardToSearchBoard();
    // Taken from the root board before StoreLine replays moves on it.
    Sr.RootPawnKey = ComputeBoardPawnKey();
    Sr.RootPieceCount = CountBoardPieces();
    StoreLine(r.Move, r.Line);
    // The root move goes to index 2 of the ply-1 list, the index RootBestIndex names, so the
    // printed line starts with it.
    ParseCoordinateMove(r.Move);
    G.MoveFrom[1][2] = G.ParsedFrom;
    G.MoveTo[1][2] = G.ParsedTo;
    G.MovePromotion[1][2] = QueenA;
    Sr.RootBestIndex = 2;
    // The first column prints depth - 1: 10 prints 9, 3 prints 2 and 41 prints 40.
    Sr.IterationDepth = uint8_t(depth);
    Sr.RootScore = int16_t(score);
    // Score ± 1 keeps the score strictly inside the window, so no fail marker shows. Cases that
    // want one set Low or High equal to the score.
    Sr.RootWindowLow = int16_t(score - 1);
    Sr.RootWindowHigh = int16_t(score + 1);
    Sr.NodeCount = 4567;
    Now = {10, 0, 0, 0};
    // Installed before StartClock so that the start time is read from Now.
    SetTimeOfDaySource(TestClock);
    StartClock();
    Now = {10, 0, 1, 23};
}

// Returns exactly what PrintThinkingLine writes to stdout, final newline included.
std::string Print() {
    testing::internal::CaptureStdout();
    PrintThinkingLine();
    return testing::internal::GetCapturedStdout();
}

const Root Italian{
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e7e5", {"g1f3", "b8c6", "f1b5"}};

TEST(ThinkingLine, ColumnsAndTheExpectedLine) {
    SetUpRoot(Italian, 10, 35);
    std::string file = UniqueTempPath("thinking_test.log");
    std::remove(file.c_str());
    Cfg.LoggingOn = 1;
    Cfg.LogFile = file;
    // The board and the ply of the search stay as they are.
    PlayOnScratch("d7d5", QueenA);
    uint8_t board[BoardSize];
    std::copy(G.SearchBoard, G.SearchBoard + BoardSize, board);
    G.Ply = 7;

    // Depth, score, elapsed time and nodes are left-aligned in 4, 7, 9 and 11 characters, followed
    // by the moves in SAN from the root move on.
    const std::string line = "9   35     123      4567       e5 Nf3 Nc6 Bb5";
    EXPECT_EQ(Print(), line + "\n");
    std::ifstream log(file);
    std::stringstream logged;
    logged << log.rdbuf();
    // With logging on, the same text goes to Cfg.LogFile as well.
    EXPECT_EQ(logged.str(), line + "\n");
    EXPECT_EQ(Sr.KibitzPv, "e5 Nf3 Nc6 Bb5");
    EXPECT_EQ(Sr.KibitzDepth, 9);
    // The hint is the reply after the root move, in coordinates, not the root move itself.
    EXPECT_EQ(G.HintText, "g1f3");
    EXPECT_EQ(Tm.ElapsedTime, 123);
    EXPECT_TRUE(std::equal(board, board + BoardSize, G.SearchBoard));
    EXPECT_EQ(G.Ply, 7);
    SetTimeOfDaySource(nullptr);
    std::remove(file.c_str());
}

TEST(ThinkingLine, DepthScoreAndMarkers) {
    // Scores: -1 prints 0, and contempt 20 turns 35 into 15 and -27999 into -28019, while 28000
    // and mate scores print unchanged. At depth 3 the line keeps three moves, root move included,
    // with the marker right after the root move. A window fail on a mate score prints the whole
    // line with no mate cut.
    struct Case {
        const char* What;
        int Depth, Score, Low, High, Contempt;
        const char* Expected;
    } cases[] = {
        {"depth 10", 11, 35, 34, 36, 0, "10  35     123      4567       e5 Nf3 Nc6 Bb5"},
        {"-1 shows as 0", 10, -1, -2, 0, 0, "9   0      123      4567       e5 Nf3 Nc6 Bb5"},
        {"contempt taken out", 10, 35, 34, 36, 20, "9   15     123      4567       e5 Nf3 Nc6 Bb5"},
        {"contempt band", 10, -27999, -28000, -27998, 20, "9   -28019 123      4567       e5 Nf3 Nc6 Bb5"},
        {"no contempt outside the band", 10, 28000, 27999, 28001, 20,
         "9   28000  123      4567       e5 Nf3 Nc6 Bb5"},
        // A failing window stops the line once it passes the iteration depth.
        {"fail high", 3, 35, 20, 35, 0, "2   35     123      4567       e5 < + > Nf3 Nc6"},
        {"fail low", 3, 35, 35, 50, 0, "2   35     123      4567       e5 < - > Nf3 Nc6"},
        {"fail high, deeper", 10, 35, 20, 35, 0, "9   35     123      4567       e5 < + > Nf3 Nc6 Bb5"},
        // Mate: 29995 is mate in 2 with the line cut at position 4; the losing side's line runs one
        // move further.
        {"mate for side A", 10, 29995, 29994, 29996, 20, "9   29995  123      4567       e5 <M2> Nf3 Nc6"},
        {"mate in 1 shows the move alone", 10, 29998, 29997, 29999, 0,
         "9   29998  123      4567       e5 <M1>"},
        {"mated", 10, -29996, -29997, -29995, 0, "9   -29996 123      4567       e5 <M2> Nf3 Nc6 Bb5"},
        {"mated in 1", 10, -29998, -29999, -29997, 0, "9   -29998 123      4567       e5 <M1> Nf3"},
        {"window marker wins over the mate marker", 10, 29995, 29990, 29995, 0,
         "9   29995  123      4567       e5 < + > Nf3 Nc6 Bb5"},
    };
    for (const Case& c : cases) {
        SetUpRoot(Italian, c.Depth, c.Score);
        Sr.RootWindowLow = int16_t(c.Low);
        Sr.RootWindowHigh = int16_t(c.High);
        Cfg.Contempt = int16_t(c.Contempt);
        EXPECT_EQ(Print(), std::string(c.Expected) + "\n") << c.What;
        // Clears the time source SetUpRoot installed; the next case installs it again.
        SetTimeOfDaySource(nullptr);
    }
}

TEST(ThinkingLine, ChecksRepetitionsAndTheFiftyMoveRule) {
    // Moves giving check carry a +. In the knight dance, Ng8 restores the board of position 2, so
    // the walk goes round the cycle again and stops at position 10, the third time that board
    // appears (2, 6, 10). With position 3 recorded in the game, it stops at 7 instead. From a
    // half-move clock of 98, Nf6 makes 99 and Nf3 100, and the line ends; from 97 it takes three
    // moves.
    struct Case {
        const char* What;
        Root R;
        int HalfMoveClock;
        int HistoryPosition; // position k of the line recorded once in the game, 0 none
        const char* Expected;
    } cases[] = {
        {"checks",
         {"1r5k/8/8/8/8/8/8/K7 b - - 0 1", "b8a8", {"a1b1", "a8b8"}},
         0,
         0,
         "9   35     123      4567       Ra8+ Kb1 Rb8+"},
        // The knights dance: the walk ends at a position met twice before on the line (or in the game).
        {"path repetition",
         {Italian.Fen, "e7e5", {"g1f3", "g8f6", "f3g1", "f6g8"}},
         0,
         0,
         "9   35     123      4567       e5 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8"},
        {"game and path",
         {Italian.Fen, "e7e5", {"g1f3", "g8f6", "f3g1", "f6g8"}},
         1,
         3,
         "9   35     123      4567       e5 Nf3 Nf6 Ng1 Ng8 Nf3"},
        {"fifty moves",
         {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 98 1", "g8f6", {"g1f3", "f6g8"}},
         98,
         0,
         "9   35     123      4567       Nf6 Nf3"},
        {"fifty moves, one later",
         {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 97 1", "g8f6", {"g1f3", "f6g8", "f3g1"}},
         97,
         0,
         "9   35     123      4567       Nf6 Nf3 Ng8"},
    };
    for (const Case& c : cases) {
        SetUpRoot(c.R, 10, 35);
        G.HalfMoveClock = uint8_t(c.HalfMoveClock);
        // Records position HistoryPosition in game slot 0 with its side, then restores the board
        // that PositionKey replayed on.
        if (c.HistoryPosition) {
            auto [h, check] = PositionKey(c.R.Move, c.R.Line, c.HistoryPosition);
            CopyGameBoardToSearchBoard();
            G.RepetitionHash[0] = h;
            G.RepetitionCheck[0] = check;
            G.RepetitionSide[0] = c.HistoryPosition % 2 ? 0 : 1; // White had just moved
        }
        EXPECT_EQ(Print(), std::string(c.Expected) + "\n") << c.What;
        SetTimeOfDaySource(nullptr);
    }
}

TEST(ThinkingLine, TableMovesThatDoNotFitEndTheLine) {
    SetUpRoot(Italian, 10, 35);
    // Position 3 (after Nf3) moves to the overflow slot; position 4's move no longer fits the board.
    auto [h3, check3] = PositionKey(Italian.Move, Italian.Line, 3);
    const int32_t n = HT.HashEntryCount;
    // The slot follows this formula: with n = 1000 and h3 = 510 it is 1000 - 510 % 250 = 990.
    const int32_t overflow = n - h3 % (n / 4);
    TranspositionEntry* tt = HT.TranspositionTable;
    tt[overflow].CheckWord = check3;
    tt[overflow].From = tt[h3].From;
    tt[overflow].To = tt[h3].To;
    // With the check word at h3 spoiled, Nc6 can come only from the overflow slot, and the
    // expected line shows it does.
    tt[h3].CheckWord = uint16_t(check3 + 1);
    auto [h4, check4] = PositionKey(Italian.Move, Italian.Line, 4);
    tt[h4].To = tt[h4].From; // f1f1
    // PositionKey left position 4 on the board; the root is restored before printing.
    CopyGameBoardToSearchBoard();
    EXPECT_EQ(Print(), "9   35     123      4567       e5 Nf3 Nc6\n");
    SetTimeOfDaySource(nullptr);
}

// Two kings walk the board without repeating a position: the line stops once it passes 230 characters.
TEST(ThinkingLine, ALongLineStopsPast230Characters) {
    // Lists a row's eight squares, then the next row in the other direction: "87" with leftFirst
    // gives a8 .. h8, then h7 .. a7.
    auto snake = [](const char* rows, bool leftFirst) {
        std::vector<std::string> squares;
        for (int r = 0; rows[r]; ++r)
            for (int i = 0; i < 8; ++i) {
                const int file = (r % 2 == 0) == leftFirst ? i : 7 - i;
                squares.push_back(std::string(1, char('a' + file)) + rows[r]);
            }
        return squares;
    };
    // Black's king starts on black[0] (a8) and White's on white[0] (h4), since White's first row
    // runs from h to a.
    const std::vector<std::string> black = snake("8765", true), white = snake("4321", false);
    Root walk{"k7/8/8/8/7K/8/8/8 b - - 0 1", "a8b8", {}};
    // Pairs White's step i with Black's step to black[i + 1], black[1] being reached by the root
    // move a8b8. Thirty pairs make 60 table moves.
    for (size_t i = 1; i + 1 < black.size(); ++i) {
        walk.Line.push_back(white[i - 1] + white[i]);
        walk.Line.push_back(black[i] + black[i + 1]);
    }
    // Depth 41 keeps the depth from cutting the line, so length alone stops it.
    SetUpRoot(walk, 41, 35);
    std::string expected = "40  35     123      4567       Kb8";
    for (int j = 0; j < 50; ++j) expected += " K" + walk.Line[j].substr(2);
    // The 31-character prefix plus Kb8 is 34, and each move adds 4. After 49 moves the line is
    // 230, not yet past the limit; the 50th brings it to 234, where it stops.
    ASSERT_LE(expected.size(), 234u);
    EXPECT_EQ(Print(), expected + "\n");
    SetTimeOfDaySource(nullptr);
}

TEST(ThinkingLine, NothingForABookMove) {
    SetUpRoot(Italian, 10, 35);
    Sr.FoundInBook = 1;
    EXPECT_EQ(Print(), "");
    EXPECT_EQ(Tm.ElapsedTime, 123); // the clock is still read
    SetTimeOfDaySource(nullptr);
}

} // namespace
