// The search: slice-budget invariance, determinism, scores of mates and draws, the root without a
// legal move, and the evasions after a check against a null move.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/board.h"
#include "engine/clock.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "engine/selective.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "playout_util.h"
#include "search_util.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct DepthCase {
    const char* Name;
    const char* Fen;
    int Depth;
};

// Openings, a crowded middlegame, side A in check at the root, a promotion race, a pawn ending.
const DepthCase InvarianceCases[] = {
    {"start", StartFen, 5},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
    {"queens gambit", "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1bPP4/2N1PN2/PP1BBPPP/R2QK2R b KQ - 0 7", 3},
    {"in check", "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3", 5},
    {"promotion race", "8/2P5/8/8/8/8/5pk1/K7 w - - 0 1", 7},
    {"pawn ending", "8/5k2/3p4/1p1Pp3/pP2Pp2/P4P2/8/6K1 w - - 0 1", 10},
};

// Where a slice ends must not matter: re-entry walks down the kept move indices and touches nothing
// else, so every budget gives the same search.
TEST(SearchSlices, BudgetDoesNotChangeTheSearch) {
    for (const DepthCase& c : InvarianceCases) {
        SCOPED_TRACE(c.Name);
        StartSearchEngine();
        ASSERT_TRUE(SetUpSearchPosition(c.Fen));
        const SearchRun reference = RunSearch(c.Depth, 9999);
        ASSERT_FALSE(reference.Move.empty());
        ASSERT_FALSE(reference.Lines.empty());
        for (int budget : {0, 1, 7}) {
            SCOPED_TRACE(budget);
            StartSearchEngine();
            ASSERT_TRUE(SetUpSearchPosition(c.Fen));
            const SearchRun run = RunSearch(c.Depth, budget);
            EXPECT_EQ(run.Nodes, reference.Nodes);
            EXPECT_EQ(run.QNodes, reference.QNodes);
            EXPECT_EQ(run.MaxDepth, reference.MaxDepth);
            EXPECT_EQ(run.Move, reference.Move);
            EXPECT_EQ(run.Score, reference.Score);
            EXPECT_EQ(run.Lines, reference.Lines);
            EXPECT_GT(run.Slices, reference.Slices);
        }
    }
}

// Nothing outside the engine's state (no clock, no address, no leftover) steers the search. A new
// game in the same run is not enough: a cleared table still hands out its moves.
TEST(SearchSlices, SameSearchTwiceFromANewGame) {
    SearchRun runs[2];
    for (SearchRun& run : runs) {
        StartSearchEngine();
        testing::internal::CaptureStdout();
        NewGame();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(SetUpSearchPosition(InvarianceCases[3].Fen));
        run = RunSearch(InvarianceCases[3].Depth);
    }
    EXPECT_EQ(runs[0].Nodes, runs[1].Nodes);
    EXPECT_EQ(runs[0].QNodes, runs[1].QNodes);
    EXPECT_EQ(runs[0].Lines, runs[1].Lines);
}

int64_t ClockReadings = 0;
// Every reading of the clock is 40 hundredths later than the one before.
TimeOfDay SteppingTime() {
    const int64_t t = 40 * ClockReadings++;
    return {12, static_cast<uint16_t>(t / 6000), static_cast<uint16_t>(t / 100 % 60),
            static_cast<uint16_t>(t % 100)};
}

// Speed limitation: once the search has more nodes than the slice budget, every slice end waits
// until a second has passed since the previous pause; the search itself stays the same.
TEST(SearchSlices, SpeedLimitationPausesASecondPerSlice) {
    StartSearchEngine();
    ASSERT_TRUE(SetUpSearchPosition(StartFen));
    const SearchRun plain = RunSearch(3, 7);
    EXPECT_EQ(Sr.LastPauseTime, 0);

    StartSearchEngine();
    ASSERT_TRUE(SetUpSearchPosition(StartFen));
    ClockReadings = 0;
    SetTimeOfDaySource(SteppingTime);
    Cfg.StrengthLevel = 1;
    const SearchRun paused = RunSearch(3, 7);
    SetTimeOfDaySource(nullptr);
    EXPECT_EQ(paused.Nodes, plain.Nodes);
    EXPECT_EQ(paused.Move, plain.Move);
    EXPECT_GE(Sr.LastPauseTime, 100 * (paused.Slices - 1));
}

struct PinnedCase {
    const char* Name;
    const char* Fen;
    int Depth;
    uint8_t StrengthLevel; // "slw 3" also switches null moves off
    uint8_t NullMoveAllowed;
    int64_t Nodes, QNodes;
    int MaxDepth;
    const char* Move;
    int Score;
};

// The node counts of the whole engine at fixed depths: speed work must leave them alone.
const PinnedCase PinnedCases[] = {
    {"start", StartFen, 5, 0, 1, 8509, 3252, 13, "d2d4", 17},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 0, 1, 6273, 2001,
     15, "e2a6", 28},
    {"in check", "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3", 5, 0, 1, 8344, 2270, 10,
     "c7c6", 54},
    {"promotion race", "8/2P5/8/8/8/8/5pk1/K7 w - - 0 1", 7, 0, 1, 30873, 605, 19, "c7c8q", -4},
    {"solve mode", StartFen, 5, 0, 0, 14513, 1644, 15, "d2d4", 17},
    {"speed level 3", StartFen, 5, 3, 0, 11156, 119, 7, "g1f3", -1},
};

TEST(SearchPins, NodeCountsAtFixedDepth) {
    for (const PinnedCase& c : PinnedCases) {
        SCOPED_TRACE(c.Name);
        StartSearchEngine();
        ASSERT_TRUE(SetUpSearchPosition(c.Fen));
        Cfg.StrengthLevel = c.StrengthLevel;
        Cfg.NullMoveAllowed = c.NullMoveAllowed;
        ClockReadings = 0;
        if (c.StrengthLevel > 0) SetTimeOfDaySource(SteppingTime); // the pause waits for the clock
        const SearchRun run = RunSearch(c.Depth);
        SetTimeOfDaySource(nullptr);
        EXPECT_EQ(run.Nodes, c.Nodes);
        EXPECT_EQ(run.QNodes, c.QNodes);
        EXPECT_EQ(run.MaxDepth, c.MaxDepth);
        EXPECT_EQ(run.Move, c.Move);
        EXPECT_EQ(run.Score, c.Score);
    }
}

struct ScoreCase {
    const char* Name;
    const char* Fen;
    int Depth;
    int Score;
    const char* Move; // "" when any move will do
};

const ScoreCase ScoreCases[] = {
    {"mate in 1", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 2, 29998, "a1a8"},
    {"mate in 2", "7k/8/5K2/8/8/8/8/1R6 w - - 0 1", 4, 29996, "f6g6"},
    {"mated in 1", "k7/8/1K6/8/8/8/8/7R b - - 0 1", 2, -29998, "a8b8"},
    // The only legal move, f2, leaves White without one.
    {"stalemate", "6bk/5p1p/5P1P/8/8/5p1p/7P/7K b - - 0 1", 2, 0, "f3f2"},
    // Fifty-move rule at the first reply: every quiet move of the rook or the king draws...
    {"fifty moves", "8/8/8/4k3/8/8/8/R3K3 w - - 99 80", 4, 0, ""},
    // ...but a capture resets the count and is searched.
    {"fifty moves, capture", "8/8/8/4k3/8/8/r7/R3K3 w - - 99 80", 4, 1, "a1a2"},
};

TEST(SearchScores, MatesAndDraws) {
    for (const ScoreCase& c : ScoreCases) {
        SCOPED_TRACE(c.Name);
        StartSearchEngine();
        ASSERT_TRUE(SetUpSearchPosition(c.Fen));
        const SearchRun run = RunSearch(c.Depth);
        if (c.Score == 1)
            EXPECT_GT(run.Score, 300);
        else
            EXPECT_EQ(run.Score, c.Score);
        if (*c.Move) {
            EXPECT_EQ(run.Move, c.Move);
        }
    }
}

// A mate within the iteration depth ends the search at that iteration's end once a second (two in
// human mode) has passed; without a depth or time limit nothing else would.
TEST(SearchScores, FoundMateStopsTheSearchAfterASecond) {
    for (uint8_t human : {0, 1}) {
        SCOPED_TRACE(int(human));
        StartSearchEngine();
        ASSERT_TRUE(SetUpSearchPosition("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1"));
        Cfg.HumanBehaviour = human;
        Tm.FixedMoveTime = 2000000000;
        ClockReadings = 0;
        SetTimeOfDaySource(SteppingTime);
        const SearchRun run = RunSearch(0);
        SetTimeOfDaySource(nullptr);
        EXPECT_EQ(run.Move, "a1a8");
        EXPECT_EQ(run.Score, 29998);
        EXPECT_GT(Tm.ElapsedTime, human ? 200 : 100);
        EXPECT_LT(Sr.IterationDepth, 20);
    }
}

// The boxed king has one move at every turn; after the shuffle its only move repeats a position
// for the third time.
TEST(SearchScores, ForcedRepetitionIsADraw) {
    const char* fen = "7k/5K2/8/6P1/8/8/8/R7 b - - 0 1";
    StartSearchEngine();
    ASSERT_TRUE(SetUpSearchPosition(fen));
    const SearchRun fresh = RunSearch(2);
    EXPECT_LT(fresh.Score, -400);

    StartSearchEngine();
    ASSERT_TRUE(SetUpSearchPosition(fen));
    for (const char* move : {"h8h7", "a1a2", "h7h8", "a2a1", "h8h7", "a1a2", "h7h8", "a2a1"})
        ASSERT_TRUE(PlayGameMove(move)) << move;
    const SearchRun repeated = RunSearch(2);
    EXPECT_EQ(repeated.Score, 0);
    EXPECT_EQ(repeated.Move, "h8h7");
}

TEST(SearchScores, SingleLegalMoveIsPlayedAfterDepthThree) {
    StartSearchEngine();
    ASSERT_TRUE(SetUpSearchPosition("7k/5K2/8/6P1/8/8/8/R7 b - - 0 1"));
    const SearchRun run = RunSearch(0);
    EXPECT_EQ(run.Move, "h8h7");
    ASSERT_FALSE(run.Lines.empty());
    EXPECT_EQ(run.Lines.back().substr(0, 4), "3   ");
    EXPECT_EQ(Sr.IterationDepth, 5); // the iteration with IterationDepth 4 was the last
}

struct RootEventCase {
    const char* Name;
    int Depth;
    int16_t Low, High; // root window before the event
    uint8_t LastFail, Widenings, Recentrings;
    int16_t Score; // the improved score of the root's current move (index 3)
    // After the event:
    int16_t CurrentIndex, Bound2, Bound3, NewLow, NewHigh;
    uint8_t NewLastFail, NewWidenings, NewRecentrings;
    int16_t Best1;     // BestScore of the root
    int16_t FrontFrom; // from-square at index 0 of the root list
};

// Root list: (31,41) (32,42) (33,43) (34,44) (35,45); the event comes from index 3.
const RootEventCase RootEventCases[] = {
    {"inside the window", 4, -20, 20, 0, 0, 0, 5, 3, 6, 5, 4, 6, 0, 0, 0, 5, 31},
    {"inside, first iteration", 2, -30000, 30000, 0, 0, 0, 5, 3, 30000, 5, 4, 30000, 0, 0, 0, 5, 31},
    {"fail high", 4, -20, 20, 0, 0, 0, 20, 2, 95, 20, 19, 95, 2, 1, 0, -31000, 31},
    {"fail high again", 4, 19, 95, 2, 1, 0, 95, 2, 335, 95, 94, 335, 2, 2, 0, -31000, 31},
    {"fail high, third time", 4, 94, 335, 2, 2, 0, 335, 2, 30000, 335, 334, 30000, 2, 3, 0, -31000, 31},
    {"fail high near a mate", 4, 29900, 29940, 0, 0, 0, 29950, 2, 30000, 29950, 29949, 30000, 2, 1, 0, -31000,
     31},
    {"fail low", 4, -20, 20, 0, 0, 0, -20, 2, -20, -95, -95, -19, 1, 1, 0, -31000, 31},
    {"fail low near a mate", 4, -29900, -29800, 0, 0, 0, -29950, 2, -29950, -30000, -30000, -29949, 1, 1, 0,
     -31000, 31},
    // A fail high after a fail low re-centres the window and restarts the list, best move first.
    {"re-centring", 4, -95, -19, 1, 1, 0, -19, -1, 31, -69, -69, 31, 0, 0, 1, -31000, 34},
    {"third re-centring", 4, -95, -19, 1, 1, 2, -19, -1, 781, -819, -819, 781, 0, 0, 3, -31000, 34},
    {"last re-centring", 4, -95, -19, 1, 1, 7, -19, -1, 30000, -30000, -30000, 30000, 0, 0, 8, -31000, 34},
    // After eight re-centrings an alternating fail is taken as a new best score.
    {"no re-centring left", 4, -95, -19, 1, 1, 8, -19, 3, -18, -19, -20, -18, 0, 0, 8, -19, 31},
};

TEST(SearchRoot, RootEvents) {
    StartSearchEngine();
    ASSERT_TRUE(SetUpSearchPosition(StartFen));
    for (const RootEventCase& c : RootEventCases) {
        SCOPED_TRACE(c.Name);
        G.LastMoveIndex[1] = 4;
        for (int i = 0; i <= 4; ++i) {
            G.MoveFrom[1][i] = static_cast<uint8_t>(31 + i);
            G.MoveTo[1][i] = static_cast<uint8_t>(41 + i);
        }
        Sr.IterationDepth = static_cast<uint8_t>(c.Depth);
        Sr.RootWindowLow = c.Low;
        Sr.RootWindowHigh = c.High;
        Sr.SearchBounds[2] = c.High;
        Sr.SearchBounds[3] = c.Score;
        Sr.LastRootFail = c.LastFail;
        Sr.WindowWidenings = c.Widenings;
        Sr.WindowRecentrings = c.Recentrings;
        Sr.PreviousRootScore = 7;
        G.CurrentMoveIndex[1] = 3;
        Sr.BestScore[1] = c.Score;
        testing::internal::CaptureStdout();
        HandleRootImprovement();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Sr.RootScore, c.Score);
        EXPECT_EQ(G.CurrentMoveIndex[1], c.CurrentIndex);
        EXPECT_EQ(Sr.SearchBounds[2], c.Bound2);
        EXPECT_EQ(Sr.SearchBounds[3], c.Bound3);
        EXPECT_EQ(Sr.RootWindowLow, c.NewLow);
        EXPECT_EQ(Sr.RootWindowHigh, c.NewHigh);
        EXPECT_EQ(Sr.LastRootFail, c.NewLastFail);
        EXPECT_EQ(Sr.WindowWidenings, c.NewWidenings);
        EXPECT_EQ(Sr.WindowRecentrings, c.NewRecentrings);
        EXPECT_EQ(Sr.BestScore[1], c.Best1);
        EXPECT_EQ(G.MoveFrom[1][0], c.FrontFrom);
        EXPECT_EQ(Sr.RootBestIndex, c.FrontFrom == 34 ? 0 : 3);
        // The iteration's score marker is set by a score inside the window and by every re-centring.
        const bool marked = c.NewLastFail == 0;
        EXPECT_EQ(Sr.PreviousRootScore, marked ? 31000 : 7);
    }
}

// With no legal move the root is never searched: the game-end test claims the result instead.
TEST(SearchRoot, NoLegalMoveClaimsInsteadOfSearching) {
    struct {
        const char* Fen;
        const char* Claim;
    } cases[] = {
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Tarvenox claims: Draw by stalemate}\n"},
        {"R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "1-0 {Tarvenox claims: White gave checkmate}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fen);
        StartSearchEngine();
        ASSERT_TRUE(SetUpSearchPosition(c.Fen));
        G.ForceMode = 0;
        testing::internal::CaptureStdout();
        const bool play = SetUpSearchRoot();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(play);
        EXPECT_EQ(out, c.Claim);
        EXPECT_EQ(G.ForceMode, 1);
        EXPECT_EQ(Sr.NodeCount, 0);
    }
}

struct RootFlagCase {
    const char* Name;
    const char* Fen;
    uint8_t NullMoveAllowed;
    uint8_t NoNullA, NoNullB, BothSidesHavePieces, PawnOnSeventhA, PawnOnSeventhB;
    int16_t Credit; // extension eighths of the root
};

// The engine's side is side A; the root decides null moves, seventh-row pawns and the check credit.
const RootFlagCase RootFlagCases[] = {
    {"start", StartFen, 1, 0, 0, 1, 0, 0, 0},
    {"solve mode", StartFen, 0, 1, 1, 1, 0, 0, 0},
    {"rook against bare king", "8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 1, 0, 1, 0, 0, 0, 0},
    {"minor pieces only", "8/8/3nk3/8/8/8/8/2B1K3 w - - 0 1", 1, 1, 1, 1, 0, 0, 0},
    {"pawns on the seventh", "8/4P1k1/8/8/8/8/6p1/K6R w - - 0 1", 1, 0, 1, 0, 1, 1, 0},
    {"in check", "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3", 1, 0, 0, 1, 0, 0, 7},
};

TEST(SearchRoot, RootFlags) {
    for (const RootFlagCase& c : RootFlagCases) {
        SCOPED_TRACE(c.Name);
        StartSearchEngine();
        ASSERT_TRUE(SetUpSearchPosition(c.Fen));
        Cfg.NullMoveAllowed = c.NullMoveAllowed;
        RunSearch(2);
        EXPECT_EQ(Sr.NoNullMoveA, c.NoNullA);
        EXPECT_EQ(Sr.NoNullMoveB, c.NoNullB);
        EXPECT_EQ(Sr.BothSidesHavePieces, c.BothSidesHavePieces);
        EXPECT_EQ(Sr.RootPawnOnSeventhA, c.PawnOnSeventhA);
        EXPECT_EQ(Sr.RootPawnOnSeventhB, c.PawnOnSeventhB);
        EXPECT_EQ(Sr.ExtensionEighths[1], c.Credit);
        EXPECT_GE(Sr.HumanTimeFactor, 75);
        EXPECT_LE(Sr.HumanTimeFactor, 114);
    }
}

// A quiescence node that answers a check against a null move searches every evasion; castling is
// not one of them.
TEST(SearchQuiescence, EvasionsAfterAQuiescenceCheckDoNotCastle) {
    StartSearchEngine();
    ASSERT_TRUE(SetUpSearchPosition("r3k2r/8/8/8/8/8/8/4R1K1 b kq - 0 1"));
    const uint8_t p = 3;
    CopyGameBoardToSearchBoard();
    G.CastlingRights[p] = G.CastlingRights[0];
    G.EnPassantFile[p] = 10;
    G.KingSquareA[p] = 25;
    G.KingSquareB[p] = 97;
    G.InCheckA[p] = 0;
    G.QuiescenceCheckFlag[p - 1] = 1;
    G.QuiescenceCheckFlag[p - 2] = 0;
    Sr.Horizon = Sr.BaseHorizon = 1;
    Sr.IterationDepth = 4;
    Sr.SearchBounds[p] = -30000;
    Sr.SearchBounds[p + 1] = 30000;
    Sr.BestScore[p] = -31000;
    G.HashMove = {21, 21};
    G.Ply = p;
    EnterQuiescenceNode(p);
    ASSERT_NE(G.LastMoveIndex[p], 250);
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i <= G.LastMoveIndex[p]; ++i) moves.emplace_back(G.MoveFrom[p][i], G.MoveTo[p][i]);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), std::make_pair(25, 27)), 0);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), std::make_pair(25, 23)), 0);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), std::make_pair(25, 24)), 1); // Kd8 is an evasion
}

struct OddSetUpCase {
    const char* Name;
    const char* Fen;
    int Depth;
    const char* Illegal; // a move the search must not play, or ""
};

// Positions that setboard accepts but a game never reaches, where the legality test of the move
// loop could part from the full attack count (the debug build asserts that they agree at every
// node): an en-passant capture that uncovers the king, pinned pieces, and a crowded board.
const OddSetUpCase OddSetUpCases[] = {
    {"en passant uncovers the king", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 5, "b5c6"},
    {"en passant in the tree", "8/2p5/8/KP5r/8/8/8/7k b - - 0 1", 6, ""},
    {"pinned pieces", "k2r4/8/8/8/b7/3P4/2P5/3K4 w - - 0 1", 5, "c2c3"},
    {"crowded board", "rnbqkbnr/pppppppp/pppppppp/8/8/PPPPPPPP/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, ""},
};

TEST(SearchLegality, OddSetUpPositions) {
    for (const OddSetUpCase& c : OddSetUpCases) {
        SCOPED_TRACE(c.Name);
        StartSearchEngine();
        ASSERT_TRUE(SetUpSearchPosition(c.Fen));
        const SearchRun run = RunSearch(c.Depth);
        EXPECT_FALSE(run.Move.empty());
        EXPECT_NE(run.Move, c.Illegal);
    }
}

} // namespace
