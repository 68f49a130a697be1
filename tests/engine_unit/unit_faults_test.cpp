// Faults the engine unit must not have: move texts past the end of their list, pondering on a move
// that is not legal, a ponder search that disturbs the real game (repetition history, check state,
// an assumed reply that ends the game), moves after a claim, unplayable or finished set-up
// positions, and the PGN of a set-up game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "game3d/engine_unit/engine_unit.h"
#include "pgn_util.h"
#include "unit_game_util.h"
#include "unit_step_util.h"

namespace {

using FaultTest = UnitStepTest;

std::string MoveText(int16_t i) {
    std::string text;
    GetMoveText(text, i);
    return text;
}

std::string Status() {
    std::string text;
    GetStatusText(text);
    return text;
}

std::string Progress() {
    std::string text;
    GetRootProgressText(text);
    return text;
}

// The user's first legal move, for games where the moves do not matter.
void PlayAnyUserMove() {
    const std::vector<UserMove> moves = LegalUserMoves();
    ASSERT_FALSE(moves.empty());
    ASSERT_EQ(EnterUserMove(moves[0].From, moves[0].To, moves[0].Promotion), 1);
}

// --- Move texts at the end of the list ------------------------------------------------------------

TEST_F(FaultTest, MoveTextsStopAtTheEndOfTheList) {
    StartUnit(21);
    StartNewGame(0, 1);
    G.HalfMoveCount = MoveTextCount - 2;
    for (int i = 0; i < 6; ++i) {
        if (GetTurnState() == 1) {
            PlayAnyUserMove();
        } else {
            ASSERT_TRUE(ThinkUntilPlayed());
        }
        ASSERT_NE(GetTurnState(), 2);
    }
    EXPECT_EQ(GetHalfMoveCount(), MoveTextCount + 4);
    EXPECT_NE(MoveText(MoveTextCount - 2), "");
    EXPECT_NE(MoveText(MoveTextCount - 1), "");
    for (int16_t i = MoveTextCount; i < MoveTextCount + 6; ++i) EXPECT_EQ(MoveText(i), "") << i;
    // Nothing beyond the list was written over: the unit's other state is intact.
    EXPECT_EQ(Status(), "game not finished");

    SavePgn("cut", "5 sec per move");
    const std::string pgn = ReadTextFile("cut.pgn");
    EXPECT_NE(pgn.find("[Result \"*\"]"), std::string::npos);
    EXPECT_NE(pgn.find("600. "), std::string::npos);
    EXPECT_EQ(pgn.find("601."), std::string::npos);
    EXPECT_TRUE(pgn.ends_with("*\n"));
}

// --- A ponder move that is not legal --------------------------------------------------------------

TEST_F(FaultTest, IllegalPonderMoveChangesNothing) {
    const struct {
        const char* Name;
        const char* Fen; // nullptr: the start position
        const char* From;
        const char* To;
    } cases[] = {
        {"not a move of the piece", nullptr, "a2", "a5"},
        {"from an empty square", nullptr, "e4", "e5"},
        {"a computer's piece", nullptr, "e7", "e5"},
        {"pinned knight", "4k3/4r3/8/8/8/8/4N3/4K3 w - -", "e2", "c3"},
        {"king into check", "4k3/8/8/8/8/8/3r4/4K3 w - -", "e1", "e2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartUnit(22);
        if (c.Fen) SetUpFenPosition(c.Fen, 0);
        const GameSnapshot before = TakeGameSnapshot();
        SetPonderMoveByHand(c.From, c.To);
        PonderSteps(3);
        EXPECT_EQ(U.PonderMove.From, 0);
        EXPECT_EQ(U.PonderMove.To, 0);
        EXPECT_EQ(U.PonderActive, 0);
        EXPECT_EQ(GetNodeCount(), 0u);
        EXPECT_EQ(SnapshotDifference(TakeGameSnapshot(), before), "");
        PlayAnyUserMove();
        ResetEngineUnit();
    }
}

// --- The ponder position in the repetition history ------------------------------------------------

struct HistoryCase {
    const char* Name;
    const char* Fen;
    uint8_t UserColour;
    const char* PonderFrom; // a capture or a pawn move
    const char* PonderTo;
    const char* UserFrom; // neither
    const char* UserTo;
};

const HistoryCase HistoryCases[] = {
    {"pawn move, user White", "r3k2r/ppp2ppp/2n5/3p4/3P4/2N5/PPP2PPP/R3K2R w KQkq -", 0, "a2", "a3", "a1",
     "b1"},
    {"capture, user White", "r3k2r/ppp2ppp/2n5/3p4/3P4/2N5/PPP2PPP/R3K2R w KQkq -", 0, "c3", "d5", "a1",
     "b1"},
    {"pawn move, user Black", "r3k2r/ppp2ppp/2n5/3p4/3P4/2N5/PPP2PPP/R3K2R b KQkq -", 1, "a7", "a6", "a8",
     "b8"},
    {"capture, user Black", "r3k2r/ppp2ppp/2n5/3p4/3P4/2N5/PPP2PPP/R3K2R b KQkq -", 1, "c6", "d4", "a8",
     "b8"},
};

// The real game after the user's move, with or without a ponder search on the assumed reply first.
GameSnapshot GameAfterUserMove(const HistoryCase& c, bool ponder) {
    StartUnit(23);
    SetUpFenPosition(c.Fen, c.UserColour);
    if (ponder) {
        SetPonderMoveByHand(c.PonderFrom, c.PonderTo);
        PonderSteps(3);
        EXPECT_EQ(U.PonderActive, 1);
        EXPECT_EQ(U.PonderHalfMoveClock, 0);
    }
    EXPECT_EQ(EnterRealMove(c.UserFrom, c.UserTo), 1);
    EXPECT_EQ(G.HalfMoveClock, 1);
    return TakeGameSnapshot();
}

TEST_F(FaultTest, PonderingOnACaptureOrPawnMoveKeepsTheRepetitionHistory) {
    for (const HistoryCase& c : HistoryCases) {
        SCOPED_TRACE(c.Name);
        const GameSnapshot plain = GameAfterUserMove(c, false);
        const GameSnapshot pondered = GameAfterUserMove(c, true);
        EXPECT_EQ(SnapshotDifference(pondered, plain), "");
        ResetEngineUnit();
    }
}

// --- Check state after an illegal click while pondering --------------------------------------------

TEST_F(FaultTest, IllegalClickWhilePonderingShowsTheRealCheckState) {
    const struct {
        const char* Name;
        const char* Fen;
        uint8_t UserColour;
        const char* PonderFrom;
        const char* PonderTo;
        uint8_t PonderCheckA; // the ponder position's check on the computer
        uint8_t CheckState;   // the real position's
    } cases[] = {
        {"reply gives check, user White", "4k3/8/8/8/8/8/8/R3K3 w - -", 0, "a1", "a8", 1, 0},
        {"reply gives check, user Black", "r3k3/8/8/8/8/8/8/4K3 b - -", 1, "a8", "a1", 1, 0},
        {"reply ends a check", "4k3/8/8/8/8/8/4r3/4K3 w - -", 0, "e1", "e2", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartUnit(24);
        SetUpFenPosition(c.Fen, c.UserColour);
        const GameSnapshot real = TakeGameSnapshot();
        SetPonderMoveByHand(c.PonderFrom, c.PonderTo);
        PonderSteps(2);
        ASSERT_EQ(U.PonderActive, 1);
        EXPECT_EQ(G.InCheckA[0], c.PonderCheckA);
        EXPECT_EQ(GetCheckState(), c.CheckState);

        EXPECT_EQ(EnterRealMove("h3", "h6"), 0);
        EXPECT_EQ(U.PonderActive, 0);
        EXPECT_EQ(GetCheckState(), c.CheckState);
        EXPECT_EQ(SnapshotDifference(TakeGameSnapshot(), real), "");
        PlayAnyUserMove();
        ResetEngineUnit();
    }
}

// --- An assumed reply that ends the game ------------------------------------------------------------

struct EndingReplyCase {
    const char* Name;
    const char* Fen;
    uint8_t UserColour;
    const char* PonderFrom; // mates or stalemates
    const char* PonderTo;
    const char* UserFrom; // does not
    const char* UserTo;
};

const EndingReplyCase EndingReplyCases[] = {
    {"mate, user White", "6k1/5ppp/8/3pP3/8/8/8/R3K2R w KQ d6", 0, "a1", "a8", "h1", "h3"},
    {"mate, user Black", "r3k2r/8/8/8/3Pp3/8/5PPP/6K1 b kq d3", 1, "a8", "a1", "h8", "h6"},
    {"stalemate, user White", "k7/8/1K6/2Q5/8/8/8/8 w - -", 0, "c5", "c7", "c5", "c4"},
    {"stalemate, user Black", "8/8/8/8/2q5/1k6/8/K7 b - -", 1, "c4", "c2", "c4", "c5"},
};

GameSnapshot GameAfterOtherMove(const EndingReplyCase& c, bool ponder) {
    StartUnit(25);
    SetUpFenPosition(c.Fen, c.UserColour);
    EXPECT_EQ(GetTurnState(), 1);
    if (ponder) {
        SetPonderMoveByHand(c.PonderFrom, c.PonderTo);
        PonderSteps(2);
        // The search rests on its empty root: no claim, no change to the game's end.
        EXPECT_EQ(U.PonderActive, 1);
        EXPECT_EQ(G.ForceMode, 0);
        EXPECT_EQ(GetTurnState(), 1);
        EXPECT_EQ(Status(), "game not finished");
        EXPECT_EQ(Progress(), "1-1");
        EXPECT_EQ(U.PonderReachedDepth, 2); // no slice ran
    }
    EXPECT_EQ(EnterRealMove(c.UserFrom, c.UserTo), 1);
    EXPECT_EQ(GetTurnState(), 0);
    return TakeGameSnapshot();
}

TEST_F(FaultTest, AssumedReplyThatEndsTheGameLeavesTheRealGame) {
    for (const EndingReplyCase& c : EndingReplyCases) {
        SCOPED_TRACE(c.Name);
        const GameSnapshot plain = GameAfterOtherMove(c, false);
        const GameSnapshot pondered = GameAfterOtherMove(c, true);
        EXPECT_EQ(SnapshotDifference(pondered, plain), "");
        EXPECT_EQ(pondered.ForceMode, 0);
        EXPECT_EQ(pondered.Status, "game not finished");
        // The computer plays on from the real position.
        EXPECT_TRUE(ThinkUntilPlayed());
        ResetEngineUnit();
    }
}

// --- Set-up positions -------------------------------------------------------------------------------

const char* const KingsRefusal = "each side needs exactly one king.";
const char* const PawnRowRefusal = "a pawn cannot stand on the first or last row.";
const char* const CheckRefusal = "side not to move is in check.";
const char* const EnPassantRefusal = "en-passant needs a pawn that has just moved two squares on that file.";

TEST_F(FaultTest, RefusedSetUpPositionEndsTheGameWithTheReason) {
    const struct {
        const char* Fen;
        const char* Refusal;
    } cases[] = {
        {"8/8/8/8/8/8/8/4K3 w - -", KingsRefusal},
        {"4k3/8/8/8/8/8/8/4KK2 b - -", KingsRefusal},
        {"P3k3/8/8/8/8/8/8/4K3 w - -", PawnRowRefusal},
        {"4k3/8/8/8/8/8/8/4K2p b - -", PawnRowRefusal},
        {"4k3/8/8/8/8/8/8/4K2r b - -", CheckRefusal},
        {"4k3/4Q3/8/8/8/8/8/4K3 w - -", CheckRefusal},
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6", EnPassantRefusal},
        {"4k3/8/8/8/3P4/8/8/4K3 b - e3", EnPassantRefusal},
    };
    for (const auto& c : cases) {
        for (uint8_t userColour : {0, 1}) {
            SCOPED_TRACE(std::string(c.Fen) + (userColour == 0 ? ", user White" : ", user Black"));
            StartUnit(26);
            SetLogging(1);
            SetUpFenPosition(c.Fen, userColour);
            EXPECT_EQ(G.ForceMode, 1);
            EXPECT_EQ(GetTurnState(), 2);
            EXPECT_EQ(Status(), c.Refusal);
            EXPECT_NE(ReadTextFile("T3Dlog.txt").find(c.Refusal), std::string::npos);
            // Nothing can be played from it.
            EXPECT_EQ(ThinkStep(), 0);
            EXPECT_EQ(EnterRealMove("e1", "d1"), 0);
            EXPECT_EQ(EnterRealMove("e8", "d8"), 0);
            EXPECT_EQ(GetHalfMoveCount(), 0);
            SetLogging(0);
            ResetEngineUnit();
        }
    }
}

// Rights whose king or rook is not at home are dropped: walking the king home brings none back.
TEST_F(FaultTest, SetUpCastlingRightsAreTidied) {
    const struct {
        const char* Fen;
        uint8_t UserColour;
        const char* KingFrom;
        const char* Home;
        const char* Short;
        const char* Long;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R4K1R w KQ -", 0, "f1", "e1", "g1", "c1"},
        {"r4k1r/8/8/8/8/8/8/4K3 b kq -", 1, "f8", "e8", "g8", "c8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fen);
        StartUnit(27);
        SetUpFenPosition(c.Fen, c.UserColour);
        ASSERT_EQ(G.ForceMode, 0);
        EXPECT_EQ(G.CastlingRights[0], 0);
        ASSERT_EQ(EnterRealMove(c.KingFrom, c.Home), 1);
        ASSERT_TRUE(ThinkUntilPlayed());
        ASSERT_EQ(GetTurnState(), 1);
        EXPECT_EQ(EnterRealMove(c.Home, c.Short), 0);
        EXPECT_EQ(EnterRealMove(c.Home, c.Long), 0);
        ResetEngineUnit();
    }
}

struct RepetitionCase {
    const char* Name;
    const char* Fen; // each side's king shuttles between two squares, the computer's by force
    uint8_t UserColour;
    const char* UserSquares[2]; // the user's king goes from the first to the second and back
};

const RepetitionCase RepetitionCases[] = {
    {"user White moves first", "k7/p7/P7/8/8/8/8/2R3K1 w - -", 0, {"g1", "h1"}},
    {"computer White moves first", "2r3k1/8/8/8/8/p7/P7/K7 w - -", 1, {"g8", "h8"}},
};

// Plays the shuttle to the eighth half-move; the status after each half-move.
std::vector<std::string> PlayShuttle(const RepetitionCase& c) {
    std::vector<std::string> statuses;
    int userMoves = 0;
    while (GetHalfMoveCount() < 8 && GetTurnState() != 2) {
        if (GetTurnState() == 0) {
            EXPECT_TRUE(ThinkUntilPlayed());
        } else {
            const char* from = c.UserSquares[userMoves % 2];
            const char* to = c.UserSquares[(userMoves + 1) % 2];
            EXPECT_EQ(EnterRealMove(from, to), 1);
            ++userMoves;
        }
        statuses.push_back(Status());
    }
    return statuses;
}

// The set-up position counts as the first occurrence: its second return is the third.
TEST_F(FaultTest, SetUpPositionCountsForRepetition) {
    for (const RepetitionCase& c : RepetitionCases) {
        SCOPED_TRACE(c.Name);
        StartUnit(28);
        SetUpFenPosition(c.Fen, c.UserColour);
        const std::vector<std::string> statuses = PlayShuttle(c);
        ASSERT_EQ(statuses.size(), 8u);
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(statuses[i], "game not finished") << i + 1;
        EXPECT_EQ(statuses[7], "the game ends with draw by 3x repetition.");
        EXPECT_EQ(GetTurnState(), 2);
        ResetEngineUnit();
    }
}

// After a claim nothing moves: no user move, no ponder search.
TEST_F(FaultTest, ClaimStopsUserMovesAndPondering) {
    const RepetitionCase& c = RepetitionCases[0]; // the claim comes with the computer's move
    StartUnit(29);
    SetUpFenPosition(c.Fen, c.UserColour);
    PlayShuttle(c);
    ASSERT_EQ(G.ForceMode, 1);
    ASSERT_EQ(G.SideToMove, 0); // the user's colour: a move would be the user's
    const GameSnapshot claimed = TakeGameSnapshot();
    EXPECT_EQ(EnterRealMove("g1", "h1"), 0);
    EXPECT_EQ(SnapshotDifference(TakeGameSnapshot(), claimed), "");

    SetPonderMoveByHand("g1", "h1");
    PonderSteps(3);
    EXPECT_EQ(U.PonderActive, 0);
    EXPECT_EQ(GetNodeCount(), 0u);
    EXPECT_EQ(SnapshotDifference(TakeGameSnapshot(), claimed), "");
    EXPECT_EQ(ThinkStep(), 0);
}

// A finished position ends the game at once, whoever is to move.
TEST_F(FaultTest, FinishedSetUpPositionEndsAtOnce) {
    const struct {
        const char* Fen;
        const char* Status;
    } cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8 b - -", "white wins the game with checkmate."},
        {"8/8/8/8/8/1k6/1q6/K7 w - -", "black wins the game with checkmate."},
        {"k7/8/1QK5/8/8/8/8/8 b - -", "the game ends with draw by stalemate."},
        {"8/8/8/8/8/5kq1/8/7K w - -", "the game ends with draw by stalemate."},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "the game ends with draw by insufficient material."},
        {"4k3/8/8/8/8/8/8/2B1K3 b - -", "the game ends with draw by insufficient material."},
    };
    for (const auto& c : cases) {
        for (uint8_t userColour : {0, 1}) {
            SCOPED_TRACE(std::string(c.Fen) + (userColour == 0 ? ", user White" : ", user Black"));
            StartUnit(30);
            SetUpFenPosition(c.Fen, userColour);
            EXPECT_EQ(G.ForceMode, 1);
            EXPECT_EQ(GetTurnState(), 2);
            EXPECT_EQ(Status(), c.Status);
            EXPECT_EQ(ThinkStep(), 0);
            EXPECT_EQ(GetHalfMoveCount(), 0);
            ResetEngineUnit();
        }
    }
}

// --- PGN of a set-up game ---------------------------------------------------------------------------

TEST_F(FaultTest, SetUpGamePgnCarriesTheFen) {
    const struct {
        const char* Fen;
        uint8_t UserColour;
        const char* From;
        const char* To;
        const char* FinalBoard;
        const char* FinalSide;
    } cases[] = {
        {"r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6", 0, "e5", "d6", "r3k2r/8/3P4/8/8/8/8/R3K2R", "b"},
        {"r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3", 1, "d4", "e3", "r3k2r/8/8/8/8/4p3/8/R3K2R", "w"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fen);
        StartUnit(31);
        SetUpFenPosition(c.Fen, c.UserColour);
        ASSERT_EQ(EnterRealMove(c.From, c.To), 1);
        SavePgn("game1", "5 sec per move");
        const std::string pgn = ReadTextFile("game1.pgn");
        const std::string tags =
            "[Timecontrol \"5 sec per move\"]\n[SetUp \"1\"]\n[FEN \"" + std::string(c.Fen) + " 0 1\"]\n\n";
        EXPECT_NE(pgn.find(tags), std::string::npos) << pgn;
        const PgnExtractReport read = RunPgnExtract("game1.pgn");
        ASSERT_TRUE(read.Ran);
        EXPECT_EQ(read.Errors, "");
        EXPECT_EQ(read.GameCount, 1);
        EXPECT_EQ(read.FinalBoard, c.FinalBoard);
        EXPECT_EQ(read.FinalSide, c.FinalSide);
        ResetEngineUnit();
    }
}

} // namespace
