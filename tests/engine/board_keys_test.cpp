// The position key follows the search board however it changes: moves made and taken back, squares
// written directly (as a set-up or an edited position does), a turned game, rebuilt tables. Each key
// is checked against one taken by a full pass over the board.
#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "engine/board.h"
#include "engine/hash.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "playout_util.h"

namespace {

struct Key {
    int32_t Index;
    uint16_t Check16;
    uint8_t Check8;
    bool operator==(const Key&) const = default;
};

Key KeyOfBoard(uint8_t side, uint8_t castling, uint8_t enPassant) {
    const int32_t index = ComputeHashIndex(side, castling, enPassant);
    return {index, HT.NodeHashCheck16, HT.NodeHashCheck8};
}

// The same key with the record of the board keyed last forgotten, so that it sums all 64 squares.
Key FullKeyOfBoard(uint8_t side, uint8_t castling, uint8_t enPassant) {
    HT.LastKeyed = KeyedBoard{};
    return KeyOfBoard(side, castling, enPassant);
}

constexpr uint8_t Codes[] = {PawnA, KnightA, BishopA, RookA, QueenA, KingA, EmptySquare,
                             PawnB, KnightB, BishopB, RookB, QueenB, KingB};

TEST(PositionKey, FollowsSquaresWrittenDirectlyInBothOrientations) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    CopyGameBoardToSearchBoard();
    std::mt19937 random(7);
    for (int step = 0; step < 4000; ++step) {
        // Up to six squares change between two keys, each to any code, now and then every square.
        const int changes = step % 97 == 0 ? 64 : int(random() % 7);
        for (int c = 0; c < changes; ++c) {
            const int square = 21 + 10 * int(random() % 8) + int(random() % 8);
            G.SearchBoard[square] = Codes[random() % std::size(Codes)];
        }
        if (random() % 40 == 0) G.BoardFlipped ^= 1;
        const uint8_t side = uint8_t(random() % 2), castling = uint8_t(random() % 16);
        const uint8_t enPassant = random() % 3 == 0 ? uint8_t(random() % 8) : NoEnPassant;
        const Key key = KeyOfBoard(side, castling, enPassant);
        ASSERT_EQ(key, FullKeyOfBoard(side, castling, enPassant)) << "step " << step;
    }
}

TEST(PositionKey, FollowsMovesMadeAndTakenBackAlongPlayouts) {
    for (uint32_t seed : {3u, 4u}) {
        StartFreshEngine();
        ASSERT_TRUE(SetUpFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
        RandomPlayout(seed, 60, true, [&](const std::vector<std::string>& moves) {
            // Every move of the position made at ply 1 and taken back, a key after each step.
            CopyGameBoardToSearchBoard();
            G.CastlingRights[1] = G.CastlingRights[0];
            G.EnPassantFile[1] = G.EnPassantFile[0];
            const bool sideA = G.SideToMove != G.BoardFlipped;
            const uint8_t last = sideA ? GenerateSideAMoves(1, 0) : GenerateSideBMoves(1, 0);
            SaveBoardAtPly(1);
            for (int i = 0; last != NoMoves && i <= last; ++i) {
                MakeMoveFull(uint8_t(i), 1);
                const Key made = KeyOfBoard(sideA ? 0 : 1, G.CastlingRights[2], G.EnPassantFile[2]);
                ASSERT_EQ(made, FullKeyOfBoard(sideA ? 0 : 1, G.CastlingRights[2], G.EnPassantFile[2]))
                    << "seed " << seed << " after " << moves.size() << " move " << i;
                UnmakeMove(uint8_t(i), 1);
                const Key back = KeyOfBoard(sideA ? 1 : 0, G.CastlingRights[1], G.EnPassantFile[1]);
                ASSERT_EQ(back, FullKeyOfBoard(sideA ? 1 : 0, G.CastlingRights[1], G.EnPassantFile[1]));
            }
        });
    }
}

TEST(PositionKey, TablesBuiltAfterAKeyOfEmptyTables) {
    StartFreshEngine();
    ASSERT_TRUE(SetUpFen("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"));
    CopyGameBoardToSearchBoard();
    const Key built = FullKeyOfBoard(1, 0, NoEnPassant);
    // A fresh state keys the board before its tables exist; the tables then come.
    uint8_t board[BoardSize];
    std::copy(G.SearchBoard, G.SearchBoard + BoardSize, board);
    ResetEngineState();
    std::copy(board, board + BoardSize, G.SearchBoard);
    HT.HashEntryCount = 4096;
    ComputeHashIndex(1, 0, NoEnPassant);
    BuildPieceTables();
    EXPECT_EQ(KeyOfBoard(1, 0, NoEnPassant), built);
}

} // namespace
