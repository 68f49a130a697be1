// Whole games by clicks to their end (or 200 half-moves), and no heap allocation in the frames of a
// game once it is under way.
#include <execinfo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "game3d/engine_unit/engine_unit.h"
#include "game3d/game_state.h"
#include "graphics/pieces.h"
#include "tests/game3d/game_util.h"

namespace {

// Allocations counted while Counting is set, with the distinct call stacks of the pass under way.
bool Counting = false;
// Only the first 16 distinct call stacks are stored, each up to 10 frames deep. Allocations from
// further stacks still count in Allocations.
constexpr int KeptSites = 16, StackDepth = 10;
struct CallSite {
    void* Stack[StackDepth];
    int Depth;
    long Count;
    std::size_t Size;
};
struct CallSites {
    CallSite Site[KeptSites];
    int Count = 0;
    long Allocations = 0;
    // Always adds to the total. A stored site with the same depth and frames takes the count;
    // otherwise a new slot is used if one is free. A merged site keeps the size of its first
    // allocation.
    void Add(const CallSite& c) {
        Allocations += c.Count;
        for (int i = 0; i < Count; i++)
            if (Site[i].Depth == c.Depth && std::equal(c.Stack, c.Stack + c.Depth, Site[i].Stack)) {
                Site[i].Count += c.Count;
                return;
            }
        if (Count < KeptSites) Site[Count++] = c;
    }
};
CallSites PassSites, GameSites;

void NoteAllocation(std::size_t size) {
    if (!Counting) return;
    Counting = false; // backtrace itself must not count
    CallSite c;
    c.Depth = backtrace(c.Stack, StackDepth);
    c.Count = 1;
    c.Size = size;
    PassSites.Add(c);
    Counting = true;
}

// A zero-byte request still gets a distinct non-null block from malloc(1). A failed malloc throws
// bad_alloc, as plain operator new must.
void* Allocate(std::size_t size) {
    NoteAllocation(size);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

} // namespace

// These replacements route every new in the test binary through NoteAllocation. The deletes below
// free with free to match malloc.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// The nothrow forms return null on failure instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    NoteAllocation(size);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    NoteAllocation(size);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace gamerun;

// The passes of a running game from half-move 20 on; the pass that ends the game (its result text)
// is left out.
int CountedPasses = 0;
// Counting starts only from half-move 20 and not while the turn state is 2. PassSites is emptied
// so that each pass collects only its own stacks.
void BeforePass() {
    if (GetHalfMoveCount() < 20 || GetTurnState() == 2) return;
    PassSites = CallSites();
    Counting = true;
}
void AfterPass() {
    if (!Counting) return;
    Counting = false;
    // A pass that ended with the turn state at 2 is dropped even if it allocated, so the
    // result-text pass is not charged.
    if (GetTurnState() == 2) return;
    ++CountedPasses;
    for (int i = 0; i < PassSites.Count; i++) GameSites.Add(PassSites.Site[i]);
}

using WholeGameReleaseTest = ProgramTest;

TEST_F(WholeGameReleaseTest, GamesToTheirEndWithoutAllocating) {
    void* warmUp[4];
    backtrace(warmUp, 4); // loads what backtrace needs before anything is counted
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        // Odd seeds play side 1 and even seeds side 0.
        const uint8_t side = uint8_t(seed % 2);
        SCOPED_TRACE("seed " + std::to_string(seed));
        LaunchProgram({.HundredthsPerFrame = 50});
        Game.Strength = 0;
        Pieces.PlaySide = side;
        SelectTimeControlRow(16);
        ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
        GameSites = CallSites();
        CountedPasses = 0;
        // Installed after the new game has started, so the menu and the game's start are not
        // observed.
        SetPassObserver(BeforePass, AfterPass);
        WholeGameResult result;
        ASSERT_TRUE(PlayGameByClicks({.MaxHalfMoves = 200, .Seed = seed, .AdvicePercent = 90}, result));
        SetPassObserver(nullptr, nullptr);
        std::printf("seed %u: %d half-moves, %s, %d promotions, %d refused, %d passes counted\n", seed,
                    result.HalfMoves, result.Ended ? "ended" : "not ended", result.Promotions, result.Refused,
                    CountedPasses);
        EXPECT_TRUE(result.Ended || result.HalfMoves >= 200) << result.HalfMoves;
        EXPECT_TRUE(MoveListMatchesRecord(result));
        if (result.Ended) {
            // One more pass draws the result text.
            RunPasses(1);
            EXPECT_TRUE(ResultTextShown());
        }
        EXPECT_EQ(GameSites.Allocations, 0)
            << "allocations in the game frames, their stacks on standard error";
        for (int i = 0; i < GameSites.Count; i++) {
            const CallSite& c = GameSites.Site[i];
            std::fprintf(stderr, "%ld allocations (the first of %zu bytes) from:\n", c.Count, c.Size);
            // File descriptor 2 is standard error; backtrace_symbols_fd writes the frames there
            // with their symbols.
            backtrace_symbols_fd(c.Stack, c.Depth, 2);
        }
        CloseProgram();
    }
}

} // namespace
