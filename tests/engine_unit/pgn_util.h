// Reads a PGN file with Debian's pgn-extract, a strict outside reader, and reports what it printed.
#pragma once
#include <string>

constexpr const char* PgnExtractPath = "/usr/games/pgn-extract";

struct PgnExtractReport {
    bool Ran = false;     // pgn-extract was found and run
    std::string Errors;   // its standard error in silent mode (-s): empty when it took every game
    int GameCount = 0;    // games in its output
    std::string UciMoves; // the first game's moves as -Wuci writes them (e7e8Q), blank-separated
    // Board and side ("w", "b") fields of the FEN after the first game's last move (-F); both ""
    // for a game without moves, after which pgn-extract writes no FEN.
    std::string FinalBoard;
    std::string FinalSide;
};

// Runs `pgn-extract -s -Wuci -F` on the file. Its exit code says nothing (it is 0 even when it
// reads no game), so only its output counts.
PgnExtractReport RunPgnExtract(const std::string& pgnPath);
