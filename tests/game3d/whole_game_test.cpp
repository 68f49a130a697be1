// A game played by clicks through the frame loop, headless on the virtual clock: the user's side by
// the harness, the computer at master strength on the fastest time control.
#include <gtest/gtest.h>

#include "game3d/engine_unit/engine_unit.h"
#include "game3d/game_state.h"
#include "tests/game3d/game_util.h"

namespace {

using namespace gamerun;

using WholeGameTest = ProgramTest;

TEST_F(WholeGameTest, ThirtyHalfMovesByClicks) {
    LaunchProgram({.HundredthsPerFrame = 100});
    Game.Strength = 0;
    SelectTimeControlRow(16); // game in 3 minutes
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
    WholeGameResult result;
    ASSERT_TRUE(PlayGameByClicks({.MaxHalfMoves = 30, .Seed = 3, .AdvicePercent = 70}, result));
    EXPECT_TRUE(result.Ended || result.HalfMoves >= 30) << result.HalfMoves;
    EXPECT_GE(result.UserMoves.size(), 10u);
    EXPECT_TRUE(MoveListMatchesRecord(result));
    if (result.Ended) {
        RunPasses(1);
        EXPECT_TRUE(ResultTextShown());
    }
}

} // namespace
