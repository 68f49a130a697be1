/*
 * Draws the board as a ten-line text diagram for standard output or the log file, appends lines to
 * the log while logging is on, and prints characters given as numeric codes.
 */
#include "engine/log.h"

#include <cstdio>

#include "engine/checked_io.h"
#include "engine/settings.h"
#include "engine/state.h"

namespace {

// Codes 1 to 6 are side A's pieces and 11 to 16 side B's, and code % 10 picks the letter (13 gives
// "b " or "B "); every other code draws as an empty square.
const char* Cell(uint8_t code) {
    static const char* const black[7] = {". ", "p ", "n ", "b ", "r ", "q ", "k "};
    static const char* const white[7] = {". ", "P ", "N ", "B ", "R ", "Q ", "K "};
    const bool sideA = code >= 1 && code <= 6;
    const bool sideB = code >= 11 && code <= 16;
    if (!sideA && !sideB) return ". ";
    // Side A is Black unless the board is flipped.
    const bool isBlack = sideA == (G.BoardFlipped == 0);
    return isBlack ? black[code % 10] : white[code % 10];
}

// The ten lines of the diagram of GameBoard, side A's back rank on top.
template <typename Emit> void EmitBoard(Emit emit) {
    emit(std::string());
    for (int r = 0; r < 8; ++r) {
        std::string line;
        for (int f = 0; f < 8; ++f) line += Cell(G.GameBoard[21 + 10 * r + f]);
        line += ' ';
        // Unflipped, row r = 0 is labelled 8; flipped, it is labelled 1.
        line += static_cast<char>('0' + (G.BoardFlipped == 0 ? 8 - r : r + 1));
        emit(line);
    }
    emit(std::string());
    emit(std::string(G.BoardFlipped == 0 ? "a b c d e f g h" : "h g f e d c b a"));
}

} // namespace

void WriteLog(const std::string& line) {
    if (Cfg.LoggingOn != 1) return;
    // Reopened in append mode for every line, so no handle stays open between calls.
    std::FILE* file = std::fopen(Cfg.LogFile.c_str(), "a");
    CheckFileOperation(file != nullptr, Cfg.LogFile);
    if (!file) return;
    // Lines are cut to 255 characters.
    const std::string cut = line.substr(0, 255);
    const bool written = std::fputs(cut.c_str(), file) >= 0 && std::fputc('\n', file) != EOF;
    CheckFileOperation(std::fclose(file) == 0 && written, Cfg.LogFile);
}

void PrintBoard() {
    EmitBoard([](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
    });
    std::fflush(stdout);
}

void LogBoard() {
    // Nothing to build while the log is off (the game calls this after every move, in a frame).
    if (Cfg.LoggingOn != 1) return;
    EmitBoard([](const std::string& line) { WriteLog(line); });
}

void PrintCodedChar(uint8_t code) {
    int c = -1;
    // 1 to 26 give 'a' to 'z' and 30 to 39 give '0' to '9'; 27 to 29 and codes over 101 print
    // nothing.
    if (code <= 26)
        c = code + 96;
    else if (code == 100)
        c = ' ';
    else if (code == 101)
        c = '.';
    else if (code >= 30 && code <= 99)
        c = code + 18;
    if (c >= 0) std::fputc(c, stdout);
    std::fflush(stdout);
}

void PrintCodedCapital(uint8_t code) {
    std::fputc(code + 64, stdout);
    std::fflush(stdout);
}
