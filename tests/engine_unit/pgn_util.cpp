/*
 * Runs pgn-extract through the shell on one PGN file and turns what it prints into a
 * PgnExtractReport. Each call works in a fresh folder under the temp directory, where the tool
 * writes its game output and its error text; both are read back and the folder is removed before
 * parsing. The first game's move text is then split into coordinate moves and the FEN comment that
 * -F adds, whose first two fields give the final board and side.
 */
#include "pgn_util.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace {

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Single quotes for the shell; a quote inside becomes '\''.
std::string Quoted(const std::string& text) {
    // A quote closes the quoting, adds an escaped quote and reopens it, so any path reaches the
    // tool as one argument.
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool IsResult(const std::string& token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// The move text of the first game: every line after its tags up to the next game's tags.
std::string FirstMoveText(const std::string& output, int& games) {
    std::istringstream lines(output);
    std::string line, moveText;
    bool inTags = false;
    games = 0;
    while (std::getline(lines, line)) {
        // A line beginning "[Event " starts a game; further tag lines are skipped, and lines are
        // kept only while the first game is open, so later games are counted but not read.
        if (line.rfind("[Event ", 0) == 0) {
            ++games;
            inTags = true;
        } else if (inTags && !line.empty() && line[0] == '[') {
            continue;
        } else if (games == 1) {
            inTags = false;
            moveText += line + "\n";
        }
    }
    return moveText;
}

} // namespace

PgnExtractReport RunPgnExtract(const std::string& pgnPath) {
    PgnExtractReport report;
    // Without an executable tool, Ran stays false and every other field stays empty.
    if (access(PgnExtractPath, X_OK) != 0) return report;

    // The counter keeps each call's folder new within one process.
    static int runs = 0;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("pgn_extract_" + std::to_string(getpid()) + "_" + std::to_string(++runs));
    std::filesystem::create_directories(dir);
    const std::filesystem::path out = dir / "out.pgn", err = dir / "err.txt";
    const std::string command = std::string(PgnExtractPath) + " -s -Wuci -F -o " + Quoted(out.string()) +
                                " " + Quoted(pgnPath) + " 2> " + Quoted(err.string()) + " > /dev/null";
    // std::system gives -1 only when no shell could be started; the tool's exit code is not used.
    report.Ran = std::system(command.c_str()) != -1;
    report.Errors = ReadWhole(err);
    const std::string moveText = FirstMoveText(ReadWhole(out), report.GameCount);
    std::filesystem::remove_all(dir);

    // Moves, then the FEN comment { "board side castling ep clock number" }, then the result.
    std::string moves = moveText, fen;
    const size_t open = moveText.find('{');
    if (open != std::string::npos) {
        const size_t close = moveText.find('}', open);
        fen = moveText.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        moves = moveText.substr(0, open) + (close == std::string::npos ? "" : moveText.substr(close + 1));
    }
    std::istringstream tokens(moves);
    for (std::string token; tokens >> token;) {
        if (IsResult(token)) continue;
        report.UciMoves += (report.UciMoves.empty() ? "" : " ") + token;
    }
    // Quotes around the FEN become blanks so the board is read as a word of its own.
    for (char& c : fen)
        if (c == '"') c = ' ';
    std::istringstream fields(fen);
    fields >> report.FinalBoard >> report.FinalSide;
    return report;
}
