// Test helpers of the engine unit: a directory of its own with the data files, a started unit, a
// virtual time of day, the user's legal moves, and a stand-in frame loop that plays whole games.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh directory for this test (its name from stem and the pid) holding "TConfig.txt" with
// `config` and the project's book; the test works in it until LeaveTestDirectory.
void EnterTestDirectory(const std::string& stem, const std::string& config = "ht 4\n");
void LeaveTestDirectory();
std::string ReadTextFile(const std::string& path);

// The virtual time of day, in hundredths since midnight, read by the engine's clock.
void UseVirtualTime(int64_t hundredths);
void AdvanceVirtualTime(int64_t hundredths);
int64_t VirtualTime();
// The system clock again.
void UseSystemTime();

// ResetEngineUnit, InitEngine in the current directory, PrepareHashTables, SeedRandom(seed), the
// time-control table, and the virtual clock at 10:00:00.00.
void StartUnit(uint32_t seed);

// A user's move in EngineSquares with its promotion choice (1 queen .. 4 knight).
struct UserMove {
    uint8_t From, To, Promotion;
    bool EnPassant;
    std::string Text; // coordinates, with the promotion letter (e7e8n)
};
// The legal moves of the user (side B) in the game position; only while no ponder search runs.
std::vector<UserMove> LegalUserMoves();
// The EngineSquare of a real square ("e2").
uint8_t EngineSquareOf(const char* square);
// Sets up a FEN position through SetSquare and SetUpPosition, with the user on userColour.
void SetUpFenPosition(const std::string& fen, uint8_t userColour);

struct GameScript {
    uint32_t Seed = 1;
    int Strength = 0;           // 0 master .. 3 novice
    bool Ponder = true;
    int SlicesPerFrame = 2;     // master strength
    int HundredthsPerSlice = 7; // the virtual clock's step per slice
    int MaxHalfMoves = 80;
    int MaxUserSlices = 40;     // ponder slices before the user moves
    int ComputerSliceCap = 20000;
};

struct GameRun {
    int HalfMoves = 0;
    int PonderHits = 0;        // the user played the ponder move of a running ponder search
    int HitsStartedDeep = 0;   // ... and the computer's search then started above depth 2
    int PonderMisses = 0;
    int IllegalClicks = 0;
    int Underpromotions = 0;
    int EnPassants = 0;
    int64_t Ticks = 0;
    bool Ended = false;        // a game-end claim
    std::string Status;
    // Every half-move played, both sides, in coordinates of real squares with a lower-case
    // promotion letter (e7e8n), as the script played them.
    std::vector<std::string> Moves;
};

// The real name of an EngineSquare ("e2") in the current orientation.
std::string RealSquareName(uint8_t engineSquare);

// The computer's move through ThinkStep slices paced as PlayScriptedGame paces them (the seconds
// charged, the clock refilled); its coordinates, or "" when it did not move within the cap.
std::string PlayComputerMove(const GameScript& script);
// The user's move in coordinates of real squares (e2e4, b7b8n) after `ponderSlices` ponder
// slices; EnterUserMove's result. The computer's budget is computed afresh after a legal move.
uint8_t PlayUserMove(const std::string& coordinates, int ponderSlices, const GameScript& script);

// Plays from the current position to a game-end claim or the cap: the computer through ThinkStep
// in slices paced as by the strength, the user by a seeded script through PonderStep and
// EnterUserMove; the seconds charged from PollSecondTick.
GameRun PlayScriptedGame(const GameScript& script);
