// tarvenox3d-run: the game as tarvenox3d runs it, with a set-up position, a chosen time control and
// files for the script tests to read.
//
//   tarvenox3d-run [--fen FEN] [--row R] [--points FILE] [--report FILE] [--status FILE]
//
// --fen     the position after the start-up (the user plays PlaySide; castling and en passant from
//           the FEN); "resume current game" plays it, "start new game" drops it
// --row     time-control row R (0..17) as the options page selects it
// --points  writes "e2 X Y" for every chess square, the screen point that picks it from the camera
//           the game starts with, and ends without running the frame loop
// --report  at exit: the half-move texts, the clocks, the turn state, the status text, the set-up
//           position's FEN and the presented frames
// --status  one line, rewritten whenever it changes: "halfmoves N turn T mode M selected S user U comp C"
//           (turn state, ScreenMode, FromSelected, UserElapsed, CompElapsed)
//
// Headless with TARVENOX_HEADLESS=1, input from TARVENOX_INPUT_SCRIPT, as for tarvenox3d.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "game3d/engine_unit/engine_unit.h"
#include "game3d/frame_loop.h"
#include "game3d/game_state.h"
#include "game3d/main_program.h"
#include "graphics/clockface.h"
#include "graphics/display.h"
#include "graphics/pieces.h"
#include "graphics/window.h"
#include "platform/platform.h"
#include "tests/game3d/square_points_util.h"

namespace {

struct RunOptions {
    std::string Fen;
    int Row = -1;
    std::string PointsFile, ReportFile, StatusFile;
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "tarvenox3d-run: %s\nusage: tarvenox3d-run [--fen FEN] [--row R] [--points FILE] "
                 "[--report FILE] [--status FILE]\n",
                 why);
    std::exit(2);
}

RunOptions ReadOptions(int argc, char** argv) {
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) Usage(("no value for " + name).c_str());
        const std::string value = argv[++i];
        if (name == "--fen") {
            options.Fen = value;
        } else if (name == "--row") {
            char* end = nullptr;
            const long row = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || row < 0 || row > AnalysisRow) Usage("--row takes 0..17");
            options.Row = static_cast<int>(row);
        } else if (name == "--points") {
            options.PointsFile = value;
        } else if (name == "--report") {
            options.ReportFile = value;
        } else if (name == "--status") {
            options.StatusFile = value;
        } else {
            Usage(("unknown option " + name).c_str());
        }
    }
    return options;
}

// The FEN's position on the engine's squares: the computer is side A (codes 1..6), the user side B
// (11..16); row 0 of the engine's frame is the computer's back rank.
void SetUpFen(const std::string& fen) {
    const uint8_t userColour = Pieces.PlaySide;
    const bool computerWhite = userColour == 1;
    std::istringstream in(fen);
    std::string board, side = "w", castling = "-", enPassant = "-";
    in >> board >> side >> castling >> enPassant;
    uint8_t codes[64];
    for (uint8_t& c : codes) c = EmptyPiece;
    int rank = 7, file = 0;
    for (const char c : board) {
        if (c == '/') {
            --rank;
            file = 0;
            continue;
        }
        if (c >= '1' && c <= '8') {
            file += c - '0';
            continue;
        }
        static const std::string letters = "pnbrqk";
        const size_t kind = letters.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (kind == std::string::npos || rank < 0 || file > 7) Usage(("bad FEN board " + board).c_str());
        const bool white = std::isupper(static_cast<unsigned char>(c)) != 0;
        const bool user = white == (userColour == 0);
        const int row = computerWhite ? rank : 7 - rank;
        const int col = computerWhite ? 7 - file : file;
        codes[8 * row + col] = static_cast<uint8_t>(user ? kind + 11 : kind + 1);
        ++file;
    }
    if (side != "w" && side != "b") Usage(("bad FEN side " + side).c_str());
    for (uint8_t s = 0; s < 64; ++s) SetSquare(s, codes[s]);

    // Castling bits 0, 1 the user's short and long, 2, 3 the computer's.
    uint8_t rights = 0;
    for (const char c : castling) {
        const int realBit = c == 'K' ? 0 : c == 'Q' ? 1 : c == 'k' ? 2 : c == 'q' ? 3 : -1;
        if (realBit < 0) continue;
        const bool whiteRight = realBit < 2;
        const int pair = whiteRight == (userColour == 0) ? 0 : 2;
        rights |= static_cast<uint8_t>(1 << (pair + realBit % 2));
    }
    uint8_t epFile = 10;
    if (enPassant.size() == 2 && enPassant[0] >= 'a' && enPassant[0] <= 'h') {
        const int real = enPassant[0] - 'a';
        epFile = static_cast<uint8_t>(computerWhite ? 7 - real : real);
    }
    SetUpPosition(computerWhite ? 1 : 0, side == "b" ? 1 : 0, rights, epFile);

    // What the board editor does when it hands its position over.
    ResetClocks();
    for (int i = 0; i < 65; ++i) {
        Pieces.CapturedByUser[i] = EmptyPiece;
        Pieces.CapturedByComputer[i] = EmptyPiece;
    }
    Pieces.CapturedByUserCount = 0;
    Pieces.CapturedByComputerCount = 0;
    Game.FromSelected = 0;
    ParseTimeControl(TC.CurrentLevelCommand);
    ComputeMoveTime(TC.ClockSeconds);
    RefreshDisplayBoard();
    BuildPieceFaces();
    DrawClockFaces(TC.UserElapsed, TC.CompElapsed, Pieces.PlaySide);
    SetSideCamera();
}

// SceneSquare 8j + i is the chess square of file h - i and rank 8 - j.
std::string ChessSquareName(int scene) {
    std::string name;
    name += static_cast<char>('h' - scene % 8);
    name += static_cast<char>('8' - scene / 8);
    return name;
}

bool WritePoints(const std::string& path) {
    const SquarePoints points = FindSquarePoints();
    std::ofstream out(path);
    for (int s = 0; s < 64; ++s) {
        if (!points.Found[s]) {
            std::fprintf(stderr, "tarvenox3d-run: no screen point picks %s\n", ChessSquareName(s).c_str());
            return false;
        }
        out << ChessSquareName(s) << ' ' << points.X[s] << ' ' << points.Y[s] << '\n';
    }
    return static_cast<bool>(out);
}

std::string MoveTexts() {
    std::string all, text;
    for (int16_t i = 0; i < GetHalfMoveCount(); ++i) {
        GetMoveText(text, i);
        if (!all.empty()) all += ' ';
        all += text;
    }
    return all;
}

void WriteReport(const std::string& path) {
    std::string status;
    GetStatusText(status);
    std::ofstream out(path);
    out << "halfmoves " << GetHalfMoveCount() << '\n'
        << "moves " << MoveTexts() << '\n'
        << "UserElapsed " << TC.UserElapsed << '\n'
        << "CompElapsed " << TC.CompElapsed << '\n'
        << "ClockSeconds " << TC.ClockSeconds << '\n'
        << "TurnState " << int(GetTurnState()) << '\n'
        << "StatusText " << status << '\n'
        << "SetUpFen " << U.SetUpFen << '\n'
        << "frames " << plat::PresentedFrameCount() << '\n';
}

// What a driver waits for: the game's progress, the mode, the selection and the clocks.
std::string StatusLine() {
    std::ostringstream line;
    line << "halfmoves " << GetHalfMoveCount() << " turn " << int(GetTurnState()) << " mode "
         << int(Game.ScreenMode) << " selected " << int(Game.FromSelected) << " user " << TC.UserElapsed
         << " comp " << TC.CompElapsed << '\n';
    return line.str();
}

// Whole files only: a reader polling the file never sees half a line.
void WriteStatus(const std::string& path, const std::string& line) {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary);
        out << line;
    }
    std::rename(temporary.c_str(), path.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const RunOptions options = ReadOptions(argc, argv);
    if (!InitEngine()) {
        std::fprintf(stderr, "tarvenox3d-run: not enough memory for the hash tables\n");
        return 1;
    }
    InitDisplayUnit();
    InitWindowUnit();
    StartUpProgram();
    if (options.Row >= 0) SelectTimeControlRow(options.Row);
    if (!options.Fen.empty()) SetUpFen(options.Fen);

    if (!options.PointsFile.empty()) {
        const bool written = WritePoints(options.PointsFile);
        ShutDownProgram();
        return written ? 0 : 1;
    }

    std::string shown;
    do {
        if (!options.StatusFile.empty()) {
            const std::string line = StatusLine();
            if (line != shown) WriteStatus(options.StatusFile, line);
            shown = line;
        }
    } while (RunFramePass());

    if (!options.ReportFile.empty()) WriteReport(options.ReportFile);
    ShutDownProgram();
    return 0;
}
