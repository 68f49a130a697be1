/*
 * Brings the console engine from launch to its first game. StartUp writes the banner, starts the
 * clock, reads the configuration, fixes the hash size, allocates the tables, builds the piece
 * tables, checks for the book and calls NewGame, in that order, and stops early only if the
 * allocation fails. ReadConfigurationFile sets the defaults first, so a key missing from the file
 * keeps its default. ApplyConfigurationLine then tests each line against every key in turn. Front
 * supplies the build's file names, messages and limits, and Rules decides which keys it has.
 */
#include "engine/console/startup.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/board.h"
#include "engine/builds.h"
#include "engine/checked_io.h"
#include "engine/clock.h"
#include "engine/console/console_io.h"
#include "engine/console/front_profile.h"
#include "engine/hash.h"
#include "engine/log.h"
#include "engine/read_digits.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"
#include "engine/timecontrol.h"

namespace {

// An "ht" value in megabytes is multiplied by this count; at the eight bytes an entry that StartUp
// reckons, that is one megabyte, so "ht 64" gives 8000000 entries.
constexpr int32_t EntriesPerMegabyte = 125000;
// These are 4 and 8 megabytes at that rate.
constexpr int32_t MinHashEntries = 500000;
constexpr int32_t DefaultHashEntries = 1000000;
constexpr int32_t OldHashAnnounced = 75000; // the earlier builds announce more entries than they hold

void WriteBanner() {
    for (int i = 0; i < Front.BannerLength; ++i) {
        const uint8_t code = Front.BannerCodes[i];
        if (code >= BannerCapital)
            PrintCodedCapital(static_cast<uint8_t>(code - BannerCapital));
        else
            PrintCodedChar(code);
    }
    WriteLine("");
    WriteLine("");
}

void SetDefaultSettings() {
    Cfg.LoggingOn = 0;
    Cfg.HumanBehaviour = 0;
    Cfg.NullMoveAllowed = 1;
    Cfg.SpeculativeFactor = Rules.SpeculativeDefault;
    Cfg.ResignThreshold = 0;
    Cfg.VaryMoves = 0;
    Cfg.StrengthLevel = 0;
    Cfg.SliceBudget = 9999;
    Cfg.KibitzMode = 0;
    Cfg.Contempt = 0;
    SeedRandom(ReadTickCount());
    // A count of 0 marks that no "ht" line was read; SetHashSize then falls back to the default.
    HT.HashEntryCount = 0;
}

// The clamp runs after the file is read: "ht 2" gives 250000 entries, raised to 500000; with a cap
// of 16000000, "ht 200" gives 25000000, cut to 16000000.
void SetHashSize() {
    if (HT.HashEntryCount == 0) {
        WriteLine("Hashtable size unknown (or no line with \"ht X\" (with X in MB) in config file)");
        WriteLine(Front.HashRangeLine);
        HT.HashEntryCount = DefaultHashEntries;
    }
    if (HT.HashEntryCount < MinHashEntries) HT.HashEntryCount = MinHashEntries;
    if (HT.HashEntryCount > Front.HashMaxEntries) HT.HashEntryCount = Front.HashMaxEntries;
}

// The book file is opened only to learn that it exists; Cfg.BookFound then lets StartEngineMove
// look for book moves. Cfg.ConfigFile is reused to hold the book's name.
void CheckBook() {
    Cfg.ConfigFile = Front.BookFileName;
    std::FILE* book = std::fopen(Cfg.ConfigFile.c_str(), "r");
    if (!book) {
        Cfg.BookFound = 0;
        WriteLine(Front.BookMissing);
        return;
    }
    Cfg.BookFound = 1;
    std::fclose(book);
    WriteLine(Front.BookPresent);
}

// 1.8 waits until more than 99 hundredths have passed since the clock started.
void WaitOneSecond() {
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ReadClock();
    } while (Tm.ElapsedTime <= 99);
}

} // namespace

void CreateLogFile() {
    Cfg.LogFile = Front.LogFileName;
    std::FILE* log = std::fopen(Cfg.LogFile.c_str(), "w");
    CheckFileOperation(log != nullptr, Cfg.LogFile);
    if (!log) return; // logging then simply writes nothing
    std::fputs(Front.LogHeader, log);
    std::fputs("\n-------------------------------------------------------\n", log);
    std::fclose(log);
}

void ApplyConfigurationLine(const std::string& read) {
    // Column 5 holds the value after a three-letter key and its blank, as the '1' of "log 1"; "ht"
    // reads its digits from column 4.
    const std::string line = PadLine(read, 2);
    const char value = ColumnChar(line, 5);
    auto echo = [&] { WriteLine(line); };

    // Each key is tested on its own, and each match echoes the line before its value is read.
    if (StartsWith(line, "ht ")) {
        echo();
        const DigitsRead n = ReadDigits(line, 4, Front.HashDigits);
        // A number longer than the profile's HashDigits is not taken, which leaves any earlier
        // value.
        if (n.Length > 0 && n.Length <= Front.HashDigits)
            HT.HashEntryCount = static_cast<int32_t>(n.Value) * EntriesPerMegabyte;
    }
    if (StartsWith(line, "log ")) {
        echo();
        if (value == '1') {
            Cfg.LoggingOn = 1;
            CreateLogFile();
            WriteLine("Settings changed: Create log-file is turned on.");
        }
    }
    if (StartsWith(line, "hum ")) {
        echo();
        if (value == '1') {
            Cfg.HumanBehaviour = 1;
            WriteLine("Settings changed: Imitate \"human-behaviour\" is turned on.");
        }
    }
    if (StartsWith(line, "spe ")) {
        echo();
        if (value == '1') Cfg.SpeculativeFactor = Rules.SpeculativeOne;
        if (value == '2') Cfg.SpeculativeFactor = Rules.SpeculativeTwo;
        if (Cfg.SpeculativeFactor > Rules.SpeculativeDefault)
            WriteLine(std::string("Settings changed: Speculative style is turned on to setting ") + value);
    }
    if (StartsWith(line, "sol ")) {
        echo();
        if (value == '1') {
            Cfg.NullMoveAllowed = 0;
            WriteLine("Settings changed: Solve-mode (Brute force) is turned on.");
        }
    }
    if (StartsWith(line, "rsn ")) {
        echo();
        const DigitsRead n = ReadDigits(line, 5, 2);
        // More than two digits turns resigning off, and so does any value below 5: "rsn 3" gives
        // 0, while "rsn 8" resigns at eight pawns behind.
        if (n.Length > 2) Cfg.ResignThreshold = 0;
        if (n.Length > 0 && n.Length <= 2) Cfg.ResignThreshold = static_cast<int16_t>(n.Value);
        if (Cfg.ResignThreshold < 5) Cfg.ResignThreshold = 0;
        if (Cfg.ResignThreshold > 4)
            WriteLine("Settings changed: Resign is turned on to " + std::to_string(Cfg.ResignThreshold) +
                      " pawns behind. ");
    }
    if (StartsWith(line, "slw ")) {
        echo();
        if (value >= '1' && value <= '0' + Rules.StrengthLevels) {
            Cfg.StrengthLevel = static_cast<uint8_t>(value - '0');
            // Level 1 gets a slice budget of 4999 and higher levels 499; StartUp also turns off
            // the null move at level 3.
            Cfg.SliceBudget = value == '1' ? 4999 : 499;
        }
        if (Cfg.StrengthLevel > 0)
            WriteLine("Settings changed: Speed limitation turned on to mode " +
                      std::to_string(Cfg.StrengthLevel));
    }
    if (StartsWith(line, "var ")) {
        echo();
        if (value == '1') {
            Cfg.VaryMoves = 1;
            WriteLine("Settings changed: Vary moves with random values turned on.");
        }
    }
    // These keys exist only where Rules enables them; in other builds the line is neither echoed
    // nor read.
    if (Rules.KibitzKey && StartsWith(line, "kib ")) {
        echo();
        if (value == '1' || value == '2') Cfg.KibitzMode = static_cast<uint8_t>(value - '0');
        if (Cfg.KibitzMode > 0)
            WriteLine("Settings changed: Kibitzing turned on to mode " + std::to_string(Cfg.KibitzMode));
    }
    if (Rules.VideoKey && StartsWith(line, "vid ")) echo(); // read by the game program only
    if (Rules.ContemptKey && StartsWith(line, "ctf ")) {
        echo();
        static const int16_t contempt[6] = {10, 20, 50, -10, -20, -50};
        // Values 1..6 index the table, and the message shows the value negated: "ctf 4" sets -10
        // and reports 10.
        if (value >= '1' && value <= '6') Cfg.Contempt = contempt[value - '1'];
        if (Cfg.Contempt != 0)
            WriteLine("Settings changed: Contemptfactor turned on to: " + std::to_string(-Cfg.Contempt));
    }
}

void ReadConfigurationFile() {
    Cfg.ConfigFile = Front.ConfigFileName;
    std::FILE* config = std::fopen(Cfg.ConfigFile.c_str(), "r");
    // The defaults are set before the open test, so they also hold when there is no file.
    SetDefaultSettings();
    if (!config) {
        WriteLine(Front.ConfigMissing);
        return;
    }
    WriteLine(Front.ConfigReading);
    // At least one line is read, so an empty file counts as one empty line.
    bool first = true;
    while (ReadLineFrom(config, Cfg.FileLine) || first) {
        first = false;
        ApplyConfigurationLine(Cfg.FileLine);
    }
    std::fclose(config);
}

bool StartUp() {
    WriteBanner();
    StartClock();
    if (Rules.StartUpWait) WaitOneSecond();
    ReadConfigurationFile();
    SetHashSize();
    // This is applied after the whole file is read, so the order of the slw and sol lines does not
    // matter.
    if (Cfg.StrengthLevel == 3) Cfg.NullMoveAllowed = 0;
    const std::string megabytes = std::to_string(static_cast<int64_t>(HT.HashEntryCount) * 8 / 1000000);
    // The older sizing announces 75000 entries more than it holds, then allocates one megabyte's
    // worth fewer: 1000000 entries announce 1075000 and allocate 875000.
    if (Rules.OldHashSizing) {
        WriteLine("Preparing " + megabytes + " Mb for hashtables... (" +
                  std::to_string(HT.HashEntryCount + OldHashAnnounced) + " entries)");
        HT.HashEntryCount -= EntriesPerMegabyte;
    } else {
        WriteLine("Preparing " + megabytes + " Mb for hashtables.. ");
    }
    if (!AllocateHashTables()) {
        WriteLine("Not enough memory for the hashtables.");
        return false;
    }
    // Console mode makes PlayEngineMove print the board after each move; force mode 0 lets the
    // engine play its side.
    Cfg.ConsoleMode = 1;
    G.ForceMode = 0;
    G.QuitFlag = 0;
    BuildPieceTables();
    WriteLine("Done");
    CheckBook();
    if (Front.HasHelp) {
        WriteLine("");
        WriteLine("Type :");
        WriteLine("huh [enter] ,to get a short list of commands.");
        WriteLine("");
    }
    NewGame();
    return true;
}
