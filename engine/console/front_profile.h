// Names, file names and texts of the console front end that differ between the builds.
#pragma once
#include <cstdint>

struct FrontEndProfile {
    const char* ProgramName; // "feature myname"
    const char* LogHeader;
    const char* ConfigFileName;
    const char* LogFileName;
    const char* BookFileName;
    const char* ConfigMissing;
    const char* ConfigReading;
    const char* BookMissing;
    const char* BookPresent;
    int HashDigits;             // digits of the "ht" value
    int32_t HashMaxEntries;     // upper clamp of the table size
    const char* HashRangeLine;  // second line of the unknown-size message
    bool HasHelp;               // the "Type :" lines at start-up and the "huh" page
    const uint8_t* BannerCodes; // coded characters, capitals marked by BannerCapital
    int BannerLength;
};

// A banner code at or above this value is written as a capital of (code - BannerCapital).
constexpr uint8_t BannerCapital = 200;

// "Tarvenox 2.4 chess engine by Quendrick"
inline constexpr uint8_t Banner24[] = {BannerCapital + 20,
                                       1,
                                       18,
                                       22,
                                       5,
                                       14,
                                       15,
                                       24,
                                       100,
                                       32,
                                       101,
                                       34,
                                       100,
                                       3,
                                       8,
                                       5,
                                       19,
                                       19,
                                       100,
                                       5,
                                       14,
                                       7,
                                       9,
                                       14,
                                       5,
                                       100,
                                       2,
                                       25,
                                       100,
                                       BannerCapital + 17,
                                       21,
                                       5,
                                       14,
                                       4,
                                       18,
                                       9,
                                       3,
                                       11};

constexpr FrontEndProfile Front24{
    "Tarvenox 2.4",
    "Tarvenox 2.4 By Quendrick                   Log-file",
    "TConfig.txt",
    "Tarvenox.log",
    "Tarvenox.bk",
    "Configuration-file (TConfig.txt) not found!",
    "Reading settings from configuration-file (TConfig.txt)",
    "Openingbook (Tarvenox.bk) not found!",
    "Openingbook found (Tarvenox.bk)",
    3,
    16000000,
    "Size has to be a minimum of 4 MB, to a maximum of 128 MB. Switching to 8 MB",
    true,
    Banner24,
    static_cast<int>(sizeof(Banner24)),
};

// The profile of this build.
extern FrontEndProfile Front; // engine/builds.h
