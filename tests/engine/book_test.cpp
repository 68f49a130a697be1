// Opening book lookup: the choice among matching records, the legality of the book move, every
// record of the file examined, and the lines printed for the console and for the interface.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/book.h"
#include "engine/board.h"
#include "engine/notation.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct BookFixture : testing::Test {
    std::string path = UniqueTempPath("book_test.bk");
    void WriteBook(const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        Cfg.ConfigFile = path;
    }
    // Runs the lookup and returns what it printed.
    std::string LookUp() {
        Sr.FoundInBook = 0;
        Sr.StopFlag = 0;
        testing::internal::CaptureStdout();
        LookUpBookMove();
        return testing::internal::GetCapturedStdout();
    }
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(BookFixture, FirstMoveAsWhiteIsOneOfTheRecords) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen(StartFen, true)); // the engine plays White as side A
    // e2e4 e7e5 / d2d4 / g1f3 in book characters
    WriteBook("TDe UE-=e _Ne \n");
    Cfg.ConsoleMode = 1;
    bool seen[3] = {};
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SeedRandom(uint32_t(seed));
        std::string out = LookUp();
        ASSERT_EQ(Sr.FoundInBook, 1);
        EXPECT_EQ(Sr.StopFlag, 1);
        EXPECT_EQ(Sr.RootBestIndex, 0);
        std::string move = MoveToCoordinates(G.MoveFrom[1][0], G.MoveTo[1][0]);
        if (move == "d2d4") seen[0] = true;
        else if (move == "e2e4") seen[1] = true;
        else if (move == "g1f3") seen[2] = true;
        else ADD_FAILURE() << move;
        EXPECT_EQ(out.rfind("Found position in openingbook. My choice: ", 0), 0u) << out;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(BookFixture, ReplyAfterTheUsersMoveAndInterfaceLine) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen(StartFen));
    ASSERT_TRUE(PlayGameMove("e2e4"));
    // Only the record that goes on after 1. e4 matches; "UE" alone ends there.
    WriteBook("TD-=e UEe UE-=e \n");
    Cfg.ConsoleMode = 0;
    std::string out = LookUp();
    ASSERT_EQ(Sr.FoundInBook, 1);
    EXPECT_EQ(MoveToCoordinates(G.MoveFrom[1][0], G.MoveTo[1][0]), "e7e5");
    EXPECT_EQ(out, "0 0 0 0 e5  ,from openingbook\n");
}

TEST_F(BookFixture, EveryRecordOfTheLastLineIsExamined) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen(StartFen));
    ASSERT_TRUE(PlayGameMove("e2e4"));
    WriteBook("TD-=e TD-=e TD-=e \nTD-=e TD-=e UE-=e \n");
    Cfg.ConsoleMode = 1;
    LookUp();
    ASSERT_EQ(Sr.FoundInBook, 1);
    EXPECT_EQ(MoveToCoordinates(G.MoveFrom[1][0], G.MoveTo[1][0]), "e7e5");
}

TEST_F(BookFixture, MoveThatLeavesTheKingAttackedIsRefused) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen(StartFen));
    for (const char* m : {"e2e4", "f7f6", "d1h5"}) ASSERT_TRUE(PlayGameMove(m)) << m;
    Cfg.ConsoleMode = 1;
    // a7a6 ignores the check from h5; g7g6 answers it.
    WriteBook("UE.6\\@)1e UE.6\\@)1e UE.6\\@)1e \n");
    std::string out = LookUp();
    EXPECT_EQ(Sr.FoundInBook, 0);
    EXPECT_EQ(out, "");
    WriteBook("UE.6\\@/7e UE.6\\@/7e UE.6\\@/7e \n");
    LookUp();
    EXPECT_EQ(Sr.FoundInBook, 1);
    EXPECT_EQ(MoveToCoordinates(G.MoveFrom[1][0], G.MoveTo[1][0]), "g7g6");
}

TEST_F(BookFixture, ShortAndEmptyBooksFindNothing) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen(StartFen));
    ASSERT_TRUE(PlayGameMove("e2e4"));
    for (const char* text : {"", "\n", "UE\n\n", "e e e \n"}) {
        WriteBook(text);
        LookUp();
        EXPECT_EQ(Sr.FoundInBook, 0) << text;
    }
}

} // namespace
