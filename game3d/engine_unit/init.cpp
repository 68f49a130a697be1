/*
 * Starts the engine once. It installs the game's output routines, sets option defaults, lets the
 * configuration file override them, then sizes and allocates the hash tables. After that it builds
 * the piece tables, notes whether the book file exists and starts a new game. The setters change
 * options at run time; two of them clear the hash table when their value changes.
 */
#include "game3d/engine_unit/init.h"

#include <cstdio>
#include <fstream>

#include "engine/board.h"
#include "engine/builds.h"
#include "engine/clock.h"
#include "engine/hash.h"
#include "engine/output.h"
#include "engine/read_digits.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "game3d/engine_unit/game_output.h"
#include "game3d/engine_unit/pgn_log.h"
#include "game3d/engine_unit/unit_state.h"

namespace {

// 2,000,000 / 125,000 = 16 MB; the bounds are 4 MB and 128 MB.
constexpr int32_t EntriesPerMegabyte = 125000;
constexpr int32_t DefaultEntries = 2000000; // 16 MB
constexpr int32_t MinEntries = 500000;
constexpr int32_t MaxEntries = 16000000;

// The three keys the game reads; every other line is ignored.
void ApplyGameConfigurationLine(const std::string& read) {
    const std::string line = PadLine(read, 2);
    if (StartsWith(line, "ht ")) {
        const DigitsRead n = ReadDigits(line, 4, 3);
        // Up to three digits are accepted: "ht 64" gives 8,000,000 entries, and "ht 999" gives
        // 124,875,000, which InitEngine later clamps to MaxEntries.
        if (n.Length > 0 && n.Length <= 3)
            HT.HashEntryCount = static_cast<int32_t>(n.Value) * EntriesPerMegabyte;
    }
    if (StartsWith(line, "vid 1")) U.VidFlag = 1;
    if (StartsWith(line, "ctf ")) {
        static const int16_t contempt[6] = {10, 20, 50, -10, -20, -50};
        const char value = ColumnChar(line, 5);
        // '1' gives 10, '3' gives 50 and '4' gives -10; any other character leaves Contempt
        // unchanged.
        if (value >= '1' && value <= '6') Cfg.Contempt = contempt[value - '1'];
    }
}

void ReadGameConfiguration(const char* fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return;
    // At least one line is read, so an empty file counts as one empty line.
    std::string line;
    bool first = true;
    while (std::getline(file, line) || first) {
        first = false;
        // A trailing carriage return is dropped before the line is cut to LineLimit.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > LineLimit) line.resize(LineLimit);
        Cfg.FileLine = line;
        ApplyGameConfigurationLine(line);
        line.clear();
    }
}

// Buffers of the texts that change during play, so that a slice does not allocate.
void ReserveTexts() {
    U.ThinkingLine.reserve(2 * UnitTextLimit);
    U.RootProgressText.reserve(2 * UnitTextLimit);
    U.StatusText.reserve(2 * UnitTextLimit);
    U.LogLine.reserve(2 * UnitTextLimit);
    U.DisplayLine.reserve(2 * UnitTextLimit);
}

} // namespace

// HashEntryCount is zeroed so that 0 afterwards means no "ht" line was found, then put back so the
// live count is untouched; any "vid" and "ctf" lines in the file still take effect.
int32_t HashEntriesFromConfiguration(const char* fileName) {
    const int32_t kept = HT.HashEntryCount;
    HT.HashEntryCount = 0;
    ReadGameConfiguration(fileName);
    const int32_t read = HT.HashEntryCount;
    HT.HashEntryCount = kept;
    return read;
}

bool InitEngine() {
    SelectBuild(Build24);
    Out = GameOutput();
    ReserveTexts();

    // The defaults are set before the file is read, so its lines override them.
    Cfg.ConfigFile = "TConfig.txt";
    Cfg.LoggingOn = 0;
    Cfg.LogFile = GameLogFile;
    Cfg.HumanBehaviour = 0;
    Cfg.NullMoveAllowed = 1;
    Cfg.SpeculativeFactor = 2;
    Cfg.VaryMoves = 0;
    U.VidFlag = 0;
    Cfg.StrengthLevel = 0;
    Cfg.SliceBudget = 9999;
    Cfg.Contempt = 0;
    SeedRandom(ReadTickCount());
    HT.HashEntryCount = 0;
    ReadGameConfiguration(Cfg.ConfigFile.c_str());
    // For example, "ht 2" gives 250,000 entries, which is raised to MinEntries.
    if (HT.HashEntryCount == 0) HT.HashEntryCount = DefaultEntries;
    if (HT.HashEntryCount < MinEntries) HT.HashEntryCount = MinEntries;
    if (HT.HashEntryCount > MaxEntries) HT.HashEntryCount = MaxEntries;

    // On failure, NewGame is never reached.
    if (!AllocateHashArrays()) return false;
    Cfg.ConsoleMode = 1;
    G.ForceMode = 0;
    BuildPieceTables();

    // ConfigFile is reused for the book name and keeps it after start-up; the book is only opened
    // to see that it exists.
    Cfg.ConfigFile = "Tarvenox.bk";
    std::FILE* book = std::fopen(Cfg.ConfigFile.c_str(), "r");
    Cfg.BookFound = book ? 1 : 0;
    if (book) std::fclose(book);

    NewGame();
    return true;
}

void PrepareHashTables() {
    FillHashTables();
}

void SetSpeculativeStyle(uint8_t factor) {
    if (factor != Cfg.SpeculativeFactor) ClearHashTable();
    Cfg.SpeculativeFactor = factor;
}

void SetVaryMoves(uint8_t flag) {
    if (flag != Cfg.VaryMoves) ClearHashTable();
    Cfg.VaryMoves = flag;
}

// Any flag other than 1 restores full strength with null moves.
void SetDetuned(uint8_t flag) {
    Cfg.StrengthLevel = 0;
    Cfg.NullMoveAllowed = 1;
    if (flag == 1) {
        Cfg.StrengthLevel = 3;
        Cfg.NullMoveAllowed = 0;
    }
}

void SetRealisticTime(uint8_t flag) {
    if (flag == 0 || flag == 1) Cfg.HumanBehaviour = flag;
}

void SetSliceBudget(int16_t n) {
    Cfg.SliceBudget = n;
}
