// The earlier builds' search: slice-budget invariance and determinism in every build, the depth
// limit and the first iteration of 2.1 and 2.0, the thinking line of 1.8, the 1.8 time limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/board.h"
#include "engine/builds.h"
#include "engine/clock.h"
#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "engine/selective.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "engine/timelimit.h"
#include "search_util.h"

namespace {

struct NamedBuild {
    const char* Name;
    const BuildProfile* Build;
};
const NamedBuild AllBuilds[] = {{"2.4", &Build24}, {"2.1", &Build21}, {"2.0", &Build20}, {"1.8", &Build18}};
const NamedBuild EarlierBuilds[] = {{"2.1", &Build21}, {"2.0", &Build20}, {"1.8", &Build18}};

// A fresh engine with the active build's default settings.
void StartBuildEngine() {
    StartSearchEngine();
    Cfg.SpeculativeFactor = Rules.SpeculativeDefault;
}

struct DepthCase {
    const char* Name;
    const char* Fen;
    int Depth;
};

const DepthCase InvarianceCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
    {"in check", "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3", 4},
};

SearchRun Search(const char* fen, int depth, int budget) {
    StartBuildEngine();
    EXPECT_TRUE(SetUpSearchPosition(fen));
    return RunSearch(depth, budget);
}

// Each build keeps 2.4's property: where a slice ends does not change the search, and the same
// search twice gives the same result (deeper and on more positions in the release tests).
TEST(BuildSearch, SliceBudgetAndRepetitionDoNotChangeTheSearch) {
    for (const NamedBuild& b : AllBuilds) {
        SCOPED_TRACE(b.Name);
        BuildScope scope(*b.Build);
        for (const DepthCase& c : InvarianceCases) {
            SCOPED_TRACE(c.Name);
            const SearchRun reference = Search(c.Fen, c.Depth, 9999);
            ASSERT_FALSE(reference.Move.empty());
            for (int budget : {9999, 0}) {
                SCOPED_TRACE(budget);
                const SearchRun run = Search(c.Fen, c.Depth, budget);
                EXPECT_EQ(run.Nodes, reference.Nodes);
                EXPECT_EQ(run.QNodes, reference.QNodes);
                EXPECT_EQ(run.MaxDepth, reference.MaxDepth);
                EXPECT_EQ(run.Move, reference.Move);
                EXPECT_EQ(run.Score, reference.Score);
                EXPECT_EQ(run.Lines, reference.Lines);
            }
        }
    }
}

// The builds search differently: the same position and depth visits a different number of nodes.
TEST(BuildSearch, EachBuildSearchesItsOwnTree) {
    std::vector<int64_t> nodes;
    for (const NamedBuild& b : AllBuilds) {
        BuildScope scope(*b.Build);
        nodes.push_back(Search(InvarianceCases[1].Fen, 4, 9999).Nodes);
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i + 1; j < nodes.size(); ++j) EXPECT_NE(nodes[i], nodes[j]) << i << " " << j;
}

// "sd" stops 2.4 one iteration later than the earlier builds; the earlier builds print the
// thinking line at the end of the first iteration, whose root moves print nothing else.
TEST(BuildSearch, DepthLimitAndFirstIteration) {
    const char* fen = InvarianceCases[0].Fen;
    struct Case {
        const NamedBuild Build;
        int Limit;
        int PlayedAfter; // the last iteration searched
        const char* FirstColumn;
    };
    const Case cases[] = {
        {{"2.4", &Build24}, 5, 6, "2"}, {{"2.1", &Build21}, 5, 5, "2"}, {{"2.0", &Build20}, 5, 5, "2"},
        {{"1.8", &Build18}, 5, 5, "2"}, {{"2.1", &Build21}, 2, 2, "2"}, {{"2.4", &Build24}, 2, 3, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Build.Name) + " sd " + std::to_string(c.Limit));
        BuildScope scope(*c.Build.Build);
        const SearchRun run = Search(fen, c.Limit, 9999);
        EXPECT_EQ(run.Depth, c.PlayedAfter);
        ASSERT_FALSE(run.Lines.empty());
        EXPECT_EQ(run.Lines.front().substr(0, 4), std::string(c.FirstColumn) + "   ");
        // The last line is of the last iteration: 2.4 shows IterationDepth - 1, the others itself.
        EXPECT_EQ(std::stoi(run.Lines.back().substr(0, 2)), c.Limit);
    }
}

// The earlier builds search the first iteration in a window around the static score, and the root
// moves after the first with a null window; 2.4 keeps the window open upwards at D = 2.
TEST(BuildSearch, FirstIterationWindow) {
    for (const NamedBuild& b : AllBuilds) {
        SCOPED_TRACE(b.Name);
        BuildScope scope(*b.Build);
        StartBuildEngine();
        ASSERT_TRUE(SetUpSearchPosition(InvarianceCases[0].Fen));
        Cfg.SliceBudget = 0;
        Sr.NodeCount = Sr.QNodeCount = 0;
        StartClock();
        testing::internal::CaptureStdout();
        bool play = SetUpSearchRoot();
        const int16_t half =
            int16_t(SearchConsts.AspirationBase + SearchConsts.AspirationFactor * Cfg.SpeculativeFactor);
        if (b.Build != &Build24) {
            EXPECT_LE(Sr.RootWindowHigh, Sr.RootStaticScore + half);
            EXPECT_GE(Sr.RootWindowLow, Sr.RootStaticScore - half);
        }
        while (!play && Sr.IterationDepth == 2 && G.CurrentMoveIndex[1] < 1) play = RunSearchSlice();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(Sr.IterationDepth, 2);
        if (b.Build == &Build24) {
            EXPECT_EQ(Sr.RootWindowHigh, 30000);
        } else {
            EXPECT_EQ(Sr.RootWindowHigh, Sr.RootScore + 1);
            EXPECT_EQ(Sr.RootWindowLow, Sr.RootScore - 1);
        }
    }
}

// The header and the score column of the 1.8 thinking line.
TEST(BuildSearch, ThinkingHeaderAndColumns) {
    struct Case {
        const NamedBuild Build;
        const char* Header;
        size_t TimeColumn; // where the time column starts
    };
    const Case cases[] = {
        {{"2.4", &Build24}, "Ply Score  Time     Nodes      Best move and expected line", 11},
        {{"2.1", &Build21}, "Ply Score  Time     Nodes      Best move and expected line", 11},
        {{"1.8", &Build18}, "Ply Score Time     Nodes      Best move and expected line", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Build.Name);
        BuildScope scope(*c.Build.Build);
        StartBuildEngine();
        ASSERT_TRUE(SetUpSearchPosition(InvarianceCases[0].Fen));
        SetSearchDepth(3);
        StartClock();
        testing::internal::CaptureStdout();
        bool play = SetUpSearchRoot();
        while (!play) play = RunSearchSlice();
        const std::string out = testing::internal::GetCapturedStdout();
        const size_t header = out.find(std::string("\n") + c.Header + "\n");
        ASSERT_NE(header, std::string::npos);
        // The last thinking line: depth, blanks, the score left-aligned, blanks up to the time
        // column ("0", the clock is frozen).
        const size_t end = out.rfind("\nTotal") != std::string::npos ? out.rfind("\nTotal") : out.size();
        std::string rest = out.substr(0, end);
        if (!rest.empty() && rest.back() == '\n') rest.pop_back();
        const std::string line = rest.substr(rest.rfind('\n') + 1);
        EXPECT_EQ(line.substr(c.TimeColumn, 2), "0 ") << line;
        EXPECT_EQ(line[c.TimeColumn - 1], ' ') << line;
    }
}

// A side A node at ply 3 on the game position (side A, Black, a queen up), with an open window.
void SetUpNode(const char* fen, uint8_t horizon, uint8_t baseHorizon) {
    StartBuildEngine();
    ASSERT_TRUE(SetUpSearchPosition(fen));
    CopyGameBoardToSearchBoard();
    const uint8_t p = 3;
    G.Ply = p;
    for (int q = 0; q <= p + 1; ++q) {
        G.CastlingRights[q] = G.CastlingRights[0];
        G.EnPassantFile[q] = NoEnPassant;
        G.NullMoveFlag[q] = 0;
        G.InCheckA[q] = G.InCheckB[q] = 0;
        Sr.ExtensionEighths[q] = 0;
    }
    for (int sq = 21; sq <= 98; ++sq) {
        if (G.SearchBoard[sq] == KingA) G.KingSquareA[p] = G.KingSquareA[p + 1] = uint8_t(sq);
        if (G.SearchBoard[sq] == KingB) G.KingSquareB[p] = G.KingSquareB[p + 1] = uint8_t(sq);
    }
    Sr.IterationDepth = baseHorizon;
    Sr.Horizon = horizon;
    Sr.BaseHorizon = baseHorizon;
    Sr.SearchBounds[p] = int16_t(-Scores.WindowLimit);
    Sr.SearchBounds[p + 1] = 0;
    Sr.SearchBounds[p + 2] = int16_t(-Scores.WindowLimit);
    Sr.BestScore[p] = int16_t(-Scores.StartScore);
}

// 1.8 never searches a checks-only ply and never cuts a node by material alone; 2.1 and 2.0 meet the
// checks ply only beyond an extension and cut by material at the horizon ply.
TEST(BuildSelective, ChecksPlyAndMaterialCutoff) {
    const char* queenUp = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQkq - 0 1";
    struct Case {
        const NamedBuild Build;
        uint8_t Horizon, BaseHorizon;
        bool ChecksPly;
    };
    const Case checks[] = {
        {{"2.4", &Build24}, 3, 3, true},  {{"2.4", &Build24}, 3, 2, true}, {{"2.1", &Build21}, 3, 3, false},
        {{"2.1", &Build21}, 3, 2, true},  {{"2.0", &Build20}, 3, 2, true}, {{"1.8", &Build18}, 3, 3, false},
        {{"1.8", &Build18}, 3, 2, false},
    };
    for (const Case& c : checks) {
        SCOPED_TRACE(std::string(c.Build.Name) + " horizon " + std::to_string(c.Horizon) + " base " +
                     std::to_string(c.BaseHorizon));
        BuildScope scope(*c.Build.Build);
        SetUpNode(queenUp, c.Horizon, c.BaseHorizon);
        testing::internal::CaptureStdout();
        const bool applied = ApplyChecksPly(3);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(applied, c.ChecksPly);
    }
    struct CutCase {
        const NamedBuild Build;
        uint8_t Horizon, BaseHorizon;
        bool Cut;
    };
    // 2.4 cuts one ply before the base horizon, 2.1 and 2.0 at the horizon, 1.8 never.
    const CutCase cuts[] = {
        {{"2.4", &Build24}, 4, 4, true},  {{"2.4", &Build24}, 3, 3, false}, {{"2.1", &Build21}, 3, 3, true},
        {{"2.1", &Build21}, 4, 4, false}, {{"2.0", &Build20}, 3, 3, true},  {{"1.8", &Build18}, 3, 3, false},
        {{"1.8", &Build18}, 4, 4, false},
    };
    for (const CutCase& c : cuts) {
        SCOPED_TRACE(std::string(c.Build.Name) + " horizon " + std::to_string(c.Horizon));
        BuildScope scope(*c.Build.Build);
        SetUpNode(queenUp, c.Horizon, c.BaseHorizon);
        G.LastMoveIndex[3] = 5; // a generated list
        ApplyMaterialCutoff(3);
        EXPECT_EQ(G.LastMoveIndex[3] == NoMoves, c.Cut);
        if (c.Cut) {
            EXPECT_EQ(Sr.BestScore[3], ComputeMaterialBalance());
        }
    }
}

// A check at ply 3 with four replies. Inside the nominal depth the earlier builds extend every
// check; beyond it a check with two or more replies only once on a path (and 2.1 and 2.0 only up
// to D + 2 + c(p)); 2.4 extends at its horizon whatever the path.
TEST(BuildSelective, CheckExtensions) {
    struct Case {
        const NamedBuild Build;
        uint8_t Depth;        // IterationDepth; the node is at its horizon, ply 3
        uint8_t ChecksBefore; // CheckExtensionCount on the path
        bool Extended;
        uint8_t ChecksAfter;
    };
    const Case cases[] = {
        {{"2.1", &Build21}, 5, 1, true, 1},  {{"2.1", &Build21}, 3, 0, true, 1},
        {{"2.1", &Build21}, 3, 1, false, 1}, {{"2.0", &Build20}, 3, 1, false, 1},
        {{"2.1", &Build21}, 1, 0, false, 0}, {{"1.8", &Build18}, 1, 0, true, 1},
        {{"1.8", &Build18}, 3, 1, false, 1}, {{"2.4", &Build24}, 3, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Build.Name) + " D " + std::to_string(c.Depth) + " count " +
                     std::to_string(c.ChecksBefore));
        BuildScope scope(*c.Build.Build);
        SetUpNode("1n2k3/8/8/8/8/8/8/4RK2 b - - 0 1", 3, 3);
        Sr.IterationDepth = c.Depth;
        Sr.NullMovePly = 1; // the last null move was side A's own
        Sr.BothSidesHavePieces = 1;
        Sr.NodeRepetitions = 0;
        G.InCheckA[3] = 1;
        Sr.CheckExtensionCount[3] = c.ChecksBefore;
        G.LastMoveIndex[3] = GenerateSideAMoves(3, 0);
        ApplyExtensions(3);
        EXPECT_EQ(G.ExtensionFlag[3] == 1, c.Extended);
        EXPECT_EQ(Sr.Horizon, c.Extended ? 4 : 3);
        EXPECT_EQ(Sr.CheckExtensionCount[3], c.ChecksAfter);
    }
}

struct LimitCase {
    const char* Name;
    int MovesPerControl;
    int MoveCountA;
    int RootScore, PreviousRootScore;
    uint8_t LastRootFail;
    int64_t Target, Clock;
    int64_t Limit;
    int PreviousAfter;
    int Material = 100; // side A a pawn up, or down
};

// The 1.8 time limit; side A (Black) is a pawn up (material balance 100) or down (-100).
TEST(BuildTimeLimit, LimitsOf18) {
    const LimitCase cases[] = {
        {"control, early, modest score: x 1.5, then x 0.85", 40, 4, 100, 100, 0, 1000, 100000, 1275, 100},
        {"control, score 200: x 1.2, x 0.85, ahead of the material x 0.8", 40, 4, 200, 200, 0, 1000, 100000,
         816, 200},
        {"control, late: target x 0.85", 40, 35, 100, 100, 0, 1000, 100000, 850, 100},
        {"control, behind: x 2, x 0.85", 40, 4, -130, -130, 0, 1000, 100000, 1700, -130},
        {"last move before the control: the target", 40, 39, 100, 12000, 1, 1000, 100000, 1000, 12000},
        {"pending high fail: 4 x target", 40, 35, 100, 100, 2, 1000, 100000, 4000, 100},
        {"score fell: 12 x target, marker", 40, 35, 80, 130, 0, 1000, 100000, 12000, 12000},
        {"after the marker: still 12 x target", 40, 35, 80, 12000, 0, 1000, 100000, 12000, 12000},
        {"score rose: 4 x target, marker, x 0.8", 40, 35, 200, 100, 0, 1000, 100000, 3200, -12000},
        {"half the clock", 40, 35, 100, 100, 0, 1000, 1200, 500, 100},
        {"a pawn down, far ahead of the material: x 0.5 and x 0.8", 40, 35, 200, 200, 0, 1000, 100000, 340,
         200, -100},
        {"increment, ahead: x 0.9", 0, 4, 200, 200, 0, 1000, 100000, 720, 200},
        {"increment, behind: x 1.06", 0, 4, -100, -100, 0, 1000, 100000, 1060, -100},
        {"increment, slightly behind: x 1.03", 0, 4, -50, -50, 0, 1000, 100000, 1030, -50},
    };
    BuildScope scope(Build18);
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartBuildEngine();
        ASSERT_TRUE(SetUpSearchPosition(c.Material > 0
                                            ? "rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR b KQkq - 0 1"
                                            : "rnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"));
        Tm.ClockMode = 1;
        Tm.MovesPerControl = c.MovesPerControl;
        Tm.MoveTimeTarget = c.Target;
        Tm.ClockTime = c.Clock;
        G.MoveCountA = int16_t(c.MoveCountA);
        G.LastMoveIndex[1] = 19;
        Sr.RootScore = int16_t(c.RootScore);
        Sr.PreviousRootScore = int16_t(c.PreviousRootScore);
        Sr.LastRootFail = c.LastRootFail;
        ComputeTimeLimit();
        EXPECT_EQ(Tm.TimeLimit, c.Limit);
        EXPECT_EQ(Sr.PreviousRootScore, c.PreviousAfter);
    }
    // Without a clock the fixed move time.
    Tm.ClockMode = 0;
    Tm.FixedMoveTime = 321;
    ComputeTimeLimit();
    EXPECT_EQ(Tm.TimeLimit, 321);
}

} // namespace
