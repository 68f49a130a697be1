// Test helpers for single steps of the engine unit: the test's own directory around each test,
// the computer's move slice by slice, user moves by real square names, pondering by hand and a
// snapshot of the real game position for comparisons.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/state.h"

// Each test in a directory named after it, with the unit freed afterwards.
class UnitStepTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The directory name of the running test (suite and name, '/' replaced).
std::string CurrentTestStem();

// The mailbox square of a real square ("e2") in the engine's current frame.
uint8_t MailboxOfReal(const char* square);

// ThinkStep until it plays, the virtual clock moving `hundredths` per call; false when it did not
// play within `maxCalls` or the game ended first.
bool ThinkUntilPlayed(int maxCalls = 4000, int hundredths = 5, int16_t sliceBudget = 499);

// EnterUserMove with real squares.
uint8_t EnterRealMove(const char* from, const char* to, uint8_t promotion = 1);

// The ponder move set by hand to the real squares, with its text as the search would give it.
void SetPonderMoveByHand(const char* from, const char* to);

// PonderStep `count` times, the virtual clock moving `hundredths` per call.
void PonderSteps(int count, int hundredths = 5, int16_t sliceBudget = 499);

// What of the real game position a ponder search must leave as it found it.
struct GameSnapshot {
    std::vector<uint8_t> Board;
    uint8_t Castling, EnPassant, InCheckA, InCheckB;
    uint8_t SideToMove, HalfMoveClock, ForceMode;
    int16_t HalfMoveCount;
    std::vector<int32_t> RepetitionHash;
    std::vector<uint16_t> RepetitionCheck;
    std::vector<uint8_t> RepetitionSide;
    std::string Status;
    bool operator==(const GameSnapshot&) const = default;
};
GameSnapshot TakeGameSnapshot();
// The first difference of two snapshots, for the failure message ("" when equal).
std::string SnapshotDifference(const GameSnapshot& a, const GameSnapshot& b);
