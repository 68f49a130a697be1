// Engine settings from the configuration file.
#pragma once
#include <cstdint>
#include <string>

struct EngineSettings {
    uint8_t LoggingOn = 0;
    std::string LogFile = "Tarvenox.log"; // path that WriteLog appends to
    uint8_t HumanBehaviour = 0;
    uint8_t NullMoveAllowed = 1;
    uint8_t SpeculativeFactor = 2;
    int16_t ResignThreshold = 0;
    uint8_t VaryMoves = 0;
    uint8_t StrengthLevel = 0;
    int16_t SliceBudget = 9999;
    uint8_t KibitzMode = 0;
    int16_t Contempt = 0;
    uint8_t ConsoleMode = 1;
    uint8_t BookFound = 0;

    // Files of the start-up and the book; bare names, opened in the current directory.
    std::string ConfigFile = "TConfig.txt"; // later bound to the book file
    std::string FileLine;                   // the last line read from ConfigFile, at most 255

    // Command handler.
    std::string InputLine;     // the last line from standard input, at most 255
    std::string UserMoveText;  // algebraic text of the user's move, at most 10
    int16_t UserPromotion = 0; // promotion code recorded for the user's move
    char PromotionLetter = 'Q';
};

extern EngineSettings Cfg;
