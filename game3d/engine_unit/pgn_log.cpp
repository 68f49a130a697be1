// The game as a PGN file, and switching the game log.
#include "game3d/engine_unit/pgn_log.h"

#include <algorithm>
#include <cstdio>

#include "engine/settings.h"
#include "engine/state.h"
#include "game3d/engine_unit/unit_state.h"

namespace {

constexpr const char* ProgramName = "Tarvenox-3D 2.4";

// "*" also for a game longer than the move list: its end is not in the file.
const char* ResultToken(bool cut) {
    // StatusSentence's first letter decides the token: "white wins" gives 1-0, "black wins" gives
    // 0-1, and "the game ends with draw" gives 1/2-1/2; "game not finished" and the set-up refusal
    // texts give "*".
    if (cut || U.StatusText.empty()) return "*";
    switch (U.StatusText[0]) {
    case 'w': return "1-0";
    case 'b': return "0-1";
    case 't': return "1/2-1/2";
    default: return "*";
    }
}

// "Result" and "*" become [Result "*"] followed by a line break.
std::string Tag(const char* name, const std::string& value) {
    return std::string("[") + name + " \"" + value + "\"]\n";
}

} // namespace

void SavePgn(const std::string& name, const std::string& timeControlText) {
    const int recorded = std::clamp<int>(G.HalfMoveCount, 0, MoveTextCount);
    const std::string result = ResultToken(G.HalfMoveCount > MoveTextCount);
    const bool computerWhite = G.BoardFlipped == 1;

    std::string text = Tag("Event", "Chessgame with Tarvenox-3D");
    text += Tag("Date", "????.??.??");
    text += Tag("White", computerWhite ? ProgramName : "You");
    text += Tag("Black", computerWhite ? "You" : ProgramName);
    text += Tag("Result", result);
    text += Tag("Timecontrol", timeControlText);
    if (!U.SetUpFen.empty()) {
        text += Tag("SetUp", "1");
        text += Tag("FEN", U.SetUpFen);
    }
    text += '\n';

    // Five recorded half-moves make three pairs, the last being "3. " with the fifth text and an
    // empty second text.
    const int pairs = (recorded + 1) / 2;
    for (int k = 1; k <= pairs; ++k) {
        // An odd count leaves the second text of the last pair empty.
        const std::string second = 2 * k - 1 < recorded ? U.MoveTextList[2 * k - 1] : std::string();
        text += std::to_string(k) + ". " + U.MoveTextList[2 * k - 2] + " " + second + " ";
        // A line break follows every sixth move number.
        if (k % 6 == 0) text += '\n';
    }
    text += result + "\n";

    std::FILE* file = std::fopen((name + ".pgn").c_str(), "w");
    // A file that cannot be opened is skipped without a report.
    if (!file) return;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

void SetLogging(uint8_t on) {
    if (on == 0) {
        Cfg.LoggingOn = 0;
        return;
    }
    // A second 1 while logging is on leaves the log as it is; opening it again with "w" would
    // empty it.
    if (on != 1 || Cfg.LoggingOn == 1) return;
    Cfg.LoggingOn = 1;
    // Each switch-on returns the log to GameLogFile.
    Cfg.LogFile = GameLogFile;
    std::FILE* file = std::fopen(Cfg.LogFile.c_str(), "w");
    if (!file) return;
    std::fputs("Tarvenox-3D 2.4 By Quendrick", file);
    std::fputs(std::string(18, ' ').c_str(), file);
    std::fputs("Log-file\n", file);
    std::fputs((std::string(55, '-') + "\n").c_str(), file);
    std::fclose(file);
}
