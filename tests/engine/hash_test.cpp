// Position keys and the transposition table: storing, probing, ageing and clearing.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/board.h"
#include "engine/hash.h"
#include "engine/search_state.h"
#include "engine/state.h"
#include "playout_util.h"

namespace {

// Key of a position as the search sees it: the table index plus the 16-bit and 8-bit check values
// that ComputeHashIndex leaves in HT. The defaulted equality lets one EXPECT_EQ compare all three.
struct Key {
    int32_t Index;
    uint16_t Check16;
    uint8_t Check8;
    bool operator==(const Key&) const = default;
};

// Key of the game position as the search computes it at the root.
Key GamePositionKey() {
    CopyGameBoardToSearchBoard();
    // Side is 1 exactly when SideToMove differs from BoardFlipped. Castling rights and the
    // en-passant file come from entry 0 of their arrays.
    const uint8_t side = G.SideToMove != G.BoardFlipped ? 1 : 0;
    const int32_t index = ComputeHashIndex(side, G.CastlingRights[0], G.EnPassantFile[0]);
    return {index, HT.NodeHashCheck16, HT.NodeHashCheck8};
}

// Allocates a table of the given entry count and starts a new game. The ASSERT only returns from
// this helper on a failed allocation, and NewGame's console output is captured and dropped.
void FreshGame(int32_t entries) {
    StartFreshEngine();
    HT.HashEntryCount = entries;
    ASSERT_TRUE(AllocateHashTables());
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
}

// Turning the game must leave the key unchanged, whether the position has castling rights, an
// en-passant file or neither.
TEST(HashKeys, PositionAndTurnedCopyShareTheKey) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    };
    for (const char* fen : fens) {
        FreshGame(1000000);
        ASSERT_TRUE(SetUpFen(fen)) << fen;
        const Key key = GamePositionKey();
        TurnGame();
        EXPECT_EQ(GamePositionKey(), key) << fen;
    }
}

TEST(HashKeys, TurnedCopyOnEveryPlayoutPosition) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        FreshGame(4096);
        // Every position of twelve random games is keyed, turned, keyed again and turned back, so
        // the playout goes on from the unturned game.
        RandomPlayout(seed, 120, seed % 2 == 0, [&](const std::vector<std::string>& moves) {
            const Key key = GamePositionKey();
            TurnGame();
            const Key turned = GamePositionKey();
            TurnGame();
            ASSERT_EQ(turned, key) << "seed " << seed << " after " << moves.size() << " moves";
        });
    }
}

TEST(HashKeys, SideRightsAndEnPassantNeverShareAKey) {
    FreshGame(1000000);
    CopyGameBoardToSearchBoard();
    std::set<std::tuple<int32_t, uint16_t, uint8_t>> seen;
    int combinations = 0;
    for (uint8_t side = 0; side < 2; ++side) {
        for (uint8_t rights = 0; rights < 16; ++rights) {
            // These are files 0 to 7 plus 10, the value PrepareNode passes for the start position.
            // 2 sides times 16 rights times 9 values gives 288 keys that must all differ.
            for (uint8_t ep : {0, 1, 2, 3, 4, 5, 6, 7, 10}) {
                const int32_t index = ComputeHashIndex(side, rights, ep);
                seen.insert({index, HT.NodeHashCheck16, HT.NodeHashCheck8});
                ++combinations;
            }
        }
    }
    EXPECT_EQ(seen.size(), size_t(combinations));
    // The pair that a plain sum of the three values confuses.
    const int32_t a = ComputeHashIndex(0, 15, 7);
    const uint16_t checkA = HT.NodeHashCheck16;
    const int32_t b = ComputeHashIndex(0, 12, 10);
    EXPECT_FALSE(a == b && checkA == HT.NodeHashCheck16);
}

// Fields of a table entry in comparison order. Flags holds the bound type times 64 plus the depth,
// so 192 is type 3 at depth 0, the flag of an empty entry.
struct EntryView {
    uint16_t Check;
    uint8_t From, To, Flags, Check8;
    int16_t Score;
    bool operator==(const EntryView&) const = default;
};

EntryView At(int32_t slot) {
    const TranspositionEntry& t = HT.TranspositionTable[slot];
    return {t.CheckWord, t.From, t.To, t.Flags, t.CheckByte, t.Score};
}

TEST(HashTable, StoreAgeAndClearRules) {
    // With n = 1000000, the quarter q is 250000 and p is 750000; the stores below treat p as lying
    // outside the primary area.
    const int32_t n = 1000000, q = n / 4, p = n - q;
    FreshGame(n);
    const EntryView empty{0, 21, 21, 192, 0, 0};
    G.Ply = 1;
    const int32_t idx = 1000;
    // The overflow slot of index i is n minus i mod q, so for index 1000 it is 1000000 - 1000 =
    // 999000.
    const int32_t overflow = n - idx % q;

    // Replacement: depth decides; an exact resident needs one more ply from a non-exact store.
    struct Step {
        const char* Name;
        uint16_t Check;
        uint8_t Depth, Type;
        uint16_t PrimaryAfter, OverflowAfter;
    } steps[] = {
        {"first store", 100, 6, 1, 100, 0},
        {"shallower goes to overflow", 200, 5, 1, 100, 200},
        {"equal depth replaces a bound", 300, 6, 2, 300, 200},
        {"exact replaces a bound", 400, 6, 0, 400, 200},
        {"bound does not replace exact at equal depth", 500, 6, 1, 400, 500},
        {"exact replaces exact", 600, 6, 0, 600, 500},
        {"deeper bound replaces exact", 700, 7, 2, 700, 500},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        StoreHashEntry(idx, s.Check, 9, 31, 41, s.Depth, s.Type, 10);
        EXPECT_EQ(At(idx).Check, s.PrimaryAfter);
        EXPECT_EQ(At(overflow).Check, s.OverflowAfter);
    }
    // After the last step, the primary entry holds check 700, the move 31 to 41, flags 2 * 64 + 7
    // (type 2, depth 7), check byte 9 and score 10.
    EXPECT_EQ(At(idx), (EntryView{700, 31, 41, 2 * 64 + 7, 9, 10}));

    // An index that is a multiple of q has no overflow slot; q + 1 uses slot n - 1.
    StoreHashEntry(q, 1, 1, 31, 41, 9, 0, 0);
    // Depth 3 is shallower than the resident depth 9, but q mod q is 0, giving slot n, which stays
    // empty.
    StoreHashEntry(q, 2, 2, 31, 41, 3, 0, 0);
    EXPECT_EQ(At(q).Check, 1);
    EXPECT_EQ(At(n), empty);
    StoreHashEntry(q + 1, 1, 1, 31, 41, 9, 0, 0);
    // (q + 1) mod q is 1, so this shallower store lands in slot n - 1.
    StoreHashEntry(q + 1, 3, 3, 32, 42, 3, 0, 0);
    EXPECT_EQ(At(n - 1).Check, 3);

    // Stores without a move or outside the primary area are ignored.
    StoreHashEntry(5, 7, 7, 31, 31, 9, 0, 0);
    StoreHashEntry(p, 7, 7, 31, 41, 9, 0, 0);
    StoreHashEntry(-1, 7, 7, 31, 41, 9, 0, 0);
    EXPECT_EQ(At(5), empty);
    EXPECT_EQ(At(p), empty);

    // Mate scores are stored relative to the node.
    G.Ply = 3;
    // At ply 3, 29500 is stored as 29503 and -29500 as -29503, while 29000 is kept unchanged, so
    // only scores beyond some size between these two are moved by the ply.
    StoreHashEntry(10, 1, 1, 31, 41, 4, 0, 29500);
    StoreHashEntry(11, 1, 1, 31, 41, 4, 0, -29500);
    StoreHashEntry(12, 1, 1, 31, 41, 4, 0, 29000);
    EXPECT_EQ(At(10).Score, 29503);
    EXPECT_EQ(At(11).Score, -29503);
    EXPECT_EQ(At(12).Score, 29000);

    // Ageing lowers the primary area (and entry p) by one ply, never below 0, keeping the bound type.
    StoreHashEntry(20, 1, 1, 31, 41, 1, 2, 0);
    StoreHashEntry(21, 1, 1, 31, 41, 5, 0, 0);
    HT.TranspositionTable[p].Flags = 64 + 3;
    const uint8_t overflowFlags = At(overflow).Flags;
    AgeHashTable();
    // Type 2 at depth 1 becomes depth 0, and type 0 at depth 5 becomes depth 4.
    EXPECT_EQ(At(20).Flags, 2 * 64 + 0);
    EXPECT_EQ(At(21).Flags, 0 * 64 + 4);
    EXPECT_EQ(At(p).Flags, 64 + 2);
    // An untouched entry keeps the empty 192, and the overflow slot keeps its flags because ageing
    // does not reach it.
    EXPECT_EQ(At(30).Flags, 192);
    EXPECT_EQ(At(overflow).Flags, overflowFlags);
    AgeHashTable();
    // A second ageing leaves depth 0 at 0 rather than wrapping below it.
    EXPECT_EQ(At(20).Flags, 2 * 64 + 0);

    // Clearing empties the flags of entries 0..n and keeps checks, moves and scores.
    ClearHashTable();
    // Only the flags return to 192; the check 700, the move, the check byte and the score survive
    // the clear.
    EXPECT_EQ(At(idx), (EntryView{700, 31, 41, 192, 9, 10}));
    EXPECT_EQ(At(overflow).Flags, 192);
    EXPECT_EQ(At(n).Flags, 192);
    EXPECT_EQ(At(10).Score, 29503);
}

TEST(HashTable, AllocatedEmptyAndPawnCacheEmptiedByNewGame) {
    const int32_t n = 5000;
    FreshGame(n);
    const EntryView empty{0, 21, 21, 192, 0, 0};
    // Entries 0 through n, n itself included, must start with check 0, the move 21 to 21 and the
    // empty flags.
    for (int32_t i = 0; i <= n; ++i) ASSERT_EQ(At(i), empty) << i;
    EvalCacheEntry* cache = HT.EvalCache;
    // Index EvalCacheEntries is written and checked too, so the cache is tested one entry past
    // that count.
    for (int32_t i : {0, 123, EvalCacheEntries}) {
        ASSERT_EQ(cache[i].CheckWord, 0);
        cache[i] = {9, -40, 3};
    }
    // Clearing the table leaves the cache.
    ClearHashTable();
    EXPECT_EQ(cache[123].Score, -40);
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
    for (int32_t i : {0, 123, EvalCacheEntries}) {
        EXPECT_EQ(cache[i].CheckWord, 0);
        EXPECT_EQ(cache[i].Score, 0);
        EXPECT_EQ(cache[i].CheckByte, 0);
    }
}

// The node's key at `ply` for the start position.
void PrepareNode(uint8_t ply, uint8_t side) {
    // Builds the key of the start position for the given side, with rights 15 and en-passant value
    // 10, at horizon and iteration 5. BestScore 1234, LastMoveIndex 7 and the hash move 21 to 21
    // act as sentinels that show whether a probe wrote them.
    CopyGameBoardToSearchBoard();
    G.Ply = ply;
    Sr.PlyHashIndex[ply] = ComputeHashIndex(side, 15, 10);
    Sr.PlyHashCheck[ply] = {HT.NodeHashCheck16, HT.NodeHashCheck8};
    Sr.BaseHorizon = 5;
    Sr.IterationDepth = 5;
    Sr.ExtensionEighths[ply] = 0;
    Sr.NodeRepetitions = 0;
    Sr.HashNoNullHint = 0;
    Sr.BestScore[ply] = 1234;
    G.LastMoveIndex[ply] = 7;
    G.HashMove = {21, 21};
}

// Stores under the key PrepareNode recorded for that ply. G.Ply is set to the ply for the
// mate-score adjustment and restored afterwards.
void StoreForNode(uint8_t ply, SquarePair move, uint8_t depth, uint8_t type, int16_t score) {
    const uint8_t saved = G.Ply;
    G.Ply = ply;
    StoreHashEntry(Sr.PlyHashIndex[ply], Sr.PlyHashCheck[ply].Word, Sr.PlyHashCheck[ply].Byte, move.From,
                   move.To, depth, type, score);
    G.Ply = saved;
}

// The table is filled and cleared several entries a step; the last few entries of each size are
// done one by one: every size's entries are all empty after the allocation, and a clear changes only
// the flags of entries 0..n.
TEST(HashTable, FillAndClearReachEveryEntryOfEachSize) {
    // Eight consecutive sizes, so the tail of entries left after each multi-entry step differs
    // from size to size.
    for (int32_t n : {4992, 4993, 4994, 4995, 4996, 4997, 4998, 4999}) {
        HT.HashEntryCount = n;
        ASSERT_TRUE(AllocateHashTables());
        const EntryView empty{0, 21, 21, 192, 0, 0};
        // The table holds HashSpareEntries entries beyond n, and all of them must start empty.
        for (int32_t i = 0; i < n + HashSpareEntries; ++i) ASSERT_EQ(At(i), empty) << n << " " << i;
        for (int32_t i = 0; i < n + HashSpareEntries; ++i)
            HT.TranspositionTable[i] = {uint16_t(i),     int16_t(-i),     uint8_t(i),
                                        uint8_t(i >> 8), uint8_t(i % 64), uint8_t(i * 7)};
        ClearHashTable();
        for (int32_t i = 0; i < n + HashSpareEntries; ++i) {
            // Entries 0 through n get the empty flags 192 back, while those above n keep the i %
            // 64 written before the clear.
            const uint8_t flags = i <= n ? 192 : uint8_t(i % 64);
            ASSERT_EQ(At(i), (EntryView{uint16_t(i), uint8_t(i), uint8_t(i >> 8), flags, uint8_t(i * 7),
                                        int16_t(-i)}))
                << n << " " << i;
        }
    }
}

// Each case stores one entry for the node and then probes it; Own is the node's search bound and
// Opponent the bound one ply deeper.
TEST(HashTable, Probes) {
    struct Case {
        const char* Name;
        bool SideA;
        uint8_t Ply, Iteration;
        SquarePair Move;
        uint8_t Depth, Type;
        int16_t Score;
        int16_t Own, Opponent; // SearchBounds[ply], SearchBounds[ply + 1]
        uint8_t Repetitions;
        bool Clear;
        uint8_t Expected;
        uint8_t Hint;
    } cases[] = {
        // At ply 3 with horizon 5 a cut-off needs depth 3.
        {"exact, deep enough", true, 3, 5, {31, 41}, 3, 0, 50, -100, 100, 0, false, 1, 0},
        {"exact, too shallow", true, 3, 5, {31, 41}, 2, 0, 50, -100, 100, 0, false, 0, 0},
        {"lower bound reaches the opponent's bound",
         true,
         3,
         5,
         {31, 41},
         3,
         1,
         50,
         -100,
         40,
         0,
         false,
         1,
         0},
        {"lower bound below the opponent's bound", true, 3, 5, {31, 41}, 3, 1, 50, -100, 60, 0, false, 0, 0},
        {"upper bound at most the own bound", true, 3, 5, {31, 41}, 3, 2, 50, 60, 100, 0, false, 1, 1},
        {"upper bound above the own bound", true, 3, 5, {31, 41}, 3, 2, 50, 40, 100, 0, false, 0, 0},
        {"upper bound too shallow still hints", true, 3, 5, {31, 41}, 1, 2, 50, 60, 100, 0, false, 0, 1},
        {"draw score never cuts", true, 3, 5, {31, 41}, 3, 0, 0, -100, 100, 0, false, 0, 0},
        {"repeated position never cuts", true, 3, 5, {31, 41}, 3, 0, 50, -100, 100, 1, false, 0, 0},
        {"impossible move", true, 3, 5, {31, 61}, 3, 0, 50, -100, 100, 0, false, 0, 0},
        {"cleared entry", true, 3, 5, {31, 41}, 3, 0, 50, -100, 100, 0, true, 0, 0},
        {"side B exact", false, 4, 5, {81, 71}, 3, 0, 50, 100, -100, 0, false, 1, 0},
        {"side B lower bound mirrored", false, 4, 5, {81, 71}, 3, 1, 50, 100, 60, 0, false, 1, 0},
        {"side B bound not reached", false, 4, 5, {81, 71}, 3, 1, 50, 100, 40, 0, false, 0, 0},
        {"side B type 2 mirrored", false, 4, 5, {81, 71}, 3, 2, 50, 40, -100, 0, false, 1, 1},
        {"side B at ply 2 in iteration 2", false, 2, 2, {81, 71}, 5, 0, 50, 100, -100, 0, false, 1, 0},
        {"side B at ply 2 after iteration 2", false, 2, 3, {81, 71}, 5, 0, 50, 100, -100, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshGame(4096);
        PrepareNode(c.Ply, c.SideA ? 1 : 0);
        Sr.IterationDepth = c.Iteration;
        Sr.SearchBounds[c.Ply] = c.Own;
        // For side B the bounds are mirrored: Own 100 with Opponent -100 is the full window. A
        // lower bound of 50 cuts against an Opponent of 60 but not 40, the reverse of side A.
        Sr.SearchBounds[c.Ply + 1] = c.Opponent;
        Sr.NodeRepetitions = c.Repetitions;
        StoreForNode(c.Ply, c.Move, c.Depth, c.Type, c.Score);
        if (c.Clear) ClearHashTable();
        // A result of 1 is a cut-off: BestScore takes the stored score and LastMoveIndex becomes
        // 250. Otherwise the sentinels 1234 and 7 remain. The stored move becomes the hash move in
        // every case, even after a clear.
        const uint8_t result = c.SideA ? ProbeHashSideA() : ProbeHashSideB();
        EXPECT_EQ(result, c.Expected);
        EXPECT_EQ(G.HashMove.From, c.Move.From);
        EXPECT_EQ(G.HashMove.To, c.Move.To);
        EXPECT_EQ(Sr.HashNoNullHint, c.Hint);
        EXPECT_EQ(Sr.BestScore[c.Ply], c.Expected ? c.Score : 1234);
        EXPECT_EQ(G.LastMoveIndex[c.Ply], c.Expected ? 250 : 7);
    }
}

// Stored at ply 3 as 29503, the same mate is read back at ply 5 as 29503 - 5 = 29498.
TEST(HashTable, MateScoreReadBackAtAnotherPly) {
    FreshGame(4096);
    PrepareNode(3, 1);
    const int32_t index = Sr.PlyHashIndex[3];
    StoreForNode(3, {31, 41}, 9, 0, 29500);
    EXPECT_EQ(HT.TranspositionTable[index].Score, 29503);
    PrepareNode(5, 1);
    // The same position and side give the same index at any ply.
    ASSERT_EQ(Sr.PlyHashIndex[5], index);
    Sr.SearchBounds[5] = -30000;
    Sr.SearchBounds[6] = 30000;
    EXPECT_EQ(ProbeHashSideA(), 1);
    EXPECT_EQ(Sr.BestScore[5], 29498);
}

TEST(HashTable, OverflowEntryAnswersWhenThePrimaryHoldsAnother) {
    FreshGame(4096);
    PrepareNode(3, 1);
    const int32_t index = Sr.PlyHashIndex[3];
    Sr.SearchBounds[3] = -100;
    Sr.SearchBounds[4] = 100;
    // Another position keeps the primary slot with a deeper entry.
    StoreHashEntry(index, uint16_t(Sr.PlyHashCheck[3].Word + 1), 0, 32, 42, 20, 0, 5);
    StoreForNode(3, {31, 41}, 4, 0, 70);
    EXPECT_EQ(ProbeHashSideA(), 1);
    EXPECT_EQ(Sr.BestScore[3], 70);
    EXPECT_EQ(G.HashMove.From, 31);
    // The node's own primary entry has aged below the required depth: its move is the hash move, and
    // the overflow entry, which is not aged, cuts with its own score.
    FreshGame(4096);
    PrepareNode(3, 1);
    Sr.SearchBounds[3] = -100;
    Sr.SearchBounds[4] = 100;
    StoreForNode(3, {31, 41}, 4, 0, 60);
    StoreForNode(3, {32, 42}, 3, 0, 80); // shallower: overflow
    // Two ageings take the primary entry from depth 4 to 2, below the 3 needed at ply 3 with
    // horizon 5. The overflow entry keeps depth 3 and cuts with its score 80.
    AgeHashTable();
    AgeHashTable();
    EXPECT_EQ(ProbeHashSideA(), 1);
    EXPECT_EQ(Sr.BestScore[3], 80);
    EXPECT_EQ(G.HashMove.From, 31);
}

} // namespace
