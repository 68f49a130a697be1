/*
 * Handles the console's text commands and user moves on the shared G, Tm and Cfg state.
 * HandleCommand logs each line and tests it against every command in turn, and the time commands
 * read fixed columns of the padded input line. SetUpPosition parses a FEN into a scratch board and
 * rejects it unless each side has exactly one king. It then rebuilds the game board, castling
 * rights, en-passant file, counters and repetition history. ApplyUserMove checks a coordinate move
 * against the generated moves, plays it on the search board, and rejects it if the mover's king is
 * then attacked. Otherwise it commits the move to the game board, repetition history and move
 * counters.
 */
#include "engine/console/commands.h"

#include <cstring>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/builds.h"
#include "engine/clock.h"
#include "engine/console/console_io.h"
#include "engine/console/front_profile.h"
#include "engine/gameend.h"
#include "engine/hash.h"
#include "engine/log.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/read_digits.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"
#include "engine/undo.h"

namespace {

// Printed line by line by "huh" when the front end has help.
const char* const HelpLines[] = {
    "Short list of commands. (view Readme.txt for more help.)",
    "Type moves in coordinate form, for instance: e2e4 [enter] ",
    "or g1f3 [enter].",
    "new   - to start a new game.",
    "go    - to let Tarvenox play the side currently on move.",
    "force - to feed in moves for both sides.",
    "hint  - when possible, Tarvenox will give a hintmove.",
    "level [moves] [minutes] 0 - to set a tournament timecontrol.",
    "Tarvenox understands the setboard command, see Winboard documentation",
    "for a description on how to use this command. (and other commands.)",
    "quit  - to quit Tarvenox.",
};

void WriteAndLog(const std::string& text) {
    WriteLine(text);
    WriteLog(text);
}

// Answers "xboard" with the protocol's feature lines, the program name taken from the front-end
// profile, and "done=1" last.
void SendFeatures() {
    WriteLine("feature setboard=1");
    WriteLine("feature analyze=0");
    WriteLine("feature time=1");
    WriteLine(std::string("feature myname=\"") + Front.ProgramName + "\"");
    WriteLine("feature done=1");
}

void TimeCommand() {
    Cfg.InputLine = PadLine(Cfg.InputLine, 8);
    // The number after "time " starts at column 6. When it is missing, SetClockTime reuses the
    // previous ClockTime.
    const DigitsRead n = ReadDigits(Cfg.InputLine, 6, 7);
    SetClockTime(n.Length > 0, n.Value);
}

void LevelCommand() {
    Cfg.InputLine = PadLine(Cfg.InputLine, 9);
    Tm.DepthLimit = 0;
    // Each field is read with up to 3 digits, and the next field starts one blank after it. For
    // "level 40 5 0", moves sit at column 7, the base at 2 + 8 = 10 and the increment at 3 + 9 =
    // 12.
    const DigitsRead moves = ReadDigits(Cfg.InputLine, 7, 3);
    int used = moves.Length < 3 ? moves.Length : 3;
    const DigitsRead base = ReadDigits(Cfg.InputLine, used + 8, 3);
    used += base.Length < 3 ? base.Length : 3;
    const DigitsRead increment = ReadDigits(Cfg.InputLine, used + 9, 3);
    Tm.MovesPerControl = static_cast<int32_t>(moves.Value);
    Tm.BaseMinutes = static_cast<int32_t>(base.Value);
    Tm.IncrementSeconds = static_cast<int32_t>(increment.Value);
    SetTimeControl();
    WriteLine("Setting timecontrol to: " + Cfg.InputLine);
}

void DepthCommand() {
    Cfg.InputLine = PadLine(Cfg.InputLine, 8);
    Tm.DepthLimit = 0;
    // "sd 12" has its number at column 4. A missing number gives 0, which means no limit. The line
    // prints DepthLimit after SetSearchDepth has clamped it, so "sd 1" reports 2.
    const DigitsRead n = ReadDigits(Cfg.InputLine, 4, 2);
    SetSearchDepth(n.Length > 0 && n.Length <= 2 ? static_cast<int>(n.Value) : 0);
    WriteLine("Setting searchdepth to: " + std::to_string(Tm.DepthLimit) + " ply");
}

void MoveTimeCommand() {
    Cfg.InputLine = PadLine(Cfg.InputLine, 11);
    Tm.DepthLimit = 0;
    // The seconds start at column 4. With a number, the message shows it as typed before
    // SetMoveTime converts it.
    const DigitsRead n = ReadDigits(Cfg.InputLine, 4, 7);
    if (n.Length == 0) {
        // No number: the time per move stays; shown in whole seconds as "st" would have set it.
        WriteLine("Setting searchtime per move to: " + std::to_string((Tm.FixedMoveTime + 10) / 100) +
                  " seconds");
        return;
    }
    WriteLine("Setting searchtime per move to: " + std::to_string(n.Value) + " seconds");
    SetMoveTime(n.Value);
}

// The placement field read onto board from column 10; returns the column after it.
int ReadPlacement(const std::string& line, uint8_t* board) {
    int column = 10;
    int q = 0;
    while (q <= 63 && static_cast<size_t>(column) <= line.size()) {
        const char c = line[column - 1];
        ++column;
        // The 64 squares map onto the 10-wide board from 21. q = 8 x row + file gives 21 + 10 x
        // row + file, so q = 9 is square 32. Each visited square is cleared. A piece letter fills
        // it and advances one square, and a digit skips that many. Any other character only moves
        // the column on. Parsing stops after 64 squares or at the end of the line.
        const int square = 21 + 10 * (q / 8) + q % 8;
        board[square] = EmptySquare;
        const char* const pieces = "kqrbnpKQRBNP";
        // Lowercase letters take codes 6 down to 1, uppercase letters 16 down to 11, in the order
        // of the letters.
        static const uint8_t codes[12] = {6, 5, 4, 3, 2, 1, 16, 15, 14, 13, 12, 11};
        const char* p = c != '\0' ? std::strchr(pieces, c) : nullptr;
        if (p) {
            board[square] = codes[p - pieces];
            ++q;
        } else if (c >= '0' && c <= '9') {
            q += c - '0';
        }
    }
    return column;
}

bool HasOneKingEach(const uint8_t* board) {
    // Only the 64 playing squares are counted, so border contents cannot add a king.
    int kingsA = 0, kingsB = 0;
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) {
            kingsA += board[21 + 10 * r + f] == KingA;
            kingsB += board[21 + 10 * r + f] == KingB;
        }
    return kingsA == 1 && kingsB == 1;
}

// The en-passant target square of the FEN ("e3", "-"), unflipped: the file is kept only when the pawn
// that advanced stands beside an enemy pawn and the side to move is the one that may capture.
uint8_t ReadEnPassantFile(char file, char rank) {
    // SideToMove must already hold the FEN's side, because which rank is accepted depends on it.
    if (file < 'a' || file > 'h') return NoEnPassant;
    const int f = file - 'a';
    int pawnSquare;
    uint8_t pawn, enemy;
    if (rank == '3' && G.SideToMove == 1) { // White pawn on the fourth rank, row 4
        pawnSquare = 61 + f;
        pawn = PawnB;
        enemy = PawnA;
    } else if (rank == '6' && G.SideToMove == 0) { // Black pawn on the fifth rank, row 3
        pawnSquare = 51 + f;
        pawn = PawnA;
        enemy = PawnB;
    } else {
        return NoEnPassant;
    }
    // For the target e3 with side 1 to move, a PawnB must stand on 65 (61 + 4) and a PawnA on 64
    // or 66.
    if (G.GameBoard[pawnSquare] != pawn) return NoEnPassant;
    if (G.GameBoard[pawnSquare - 1] != enemy && G.GameBoard[pawnSquare + 1] != enemy) return NoEnPassant;
    return static_cast<uint8_t>(f);
}

// The full-move number of the FEN from column: 1 when the field is missing or not a number,
// kept to 1 .. 9999 (the move counters are 16-bit).
int ReadMoveNumber(const std::string& line, int column) {
    int number = 0;
    bool digits = false;
    for (; static_cast<size_t>(column) <= line.size() && line[column - 1] != ' '; ++column) {
        const char c = line[column - 1];
        if (c < '0' || c > '9') return 1;
        digits = true;
        // Accumulation stops once the number passes 9999, so a long run of digits cannot overflow
        // int. The result is then clamped below.
        if (number <= 9999) number = number * 10 + (c - '0');
    }
    if (!digits || number < 1) return 1;
    return number > 9999 ? 9999 : number;
}

} // namespace

bool HasMoveShape(const std::string& line) {
    // Only the first four characters are checked, so a promotion letter or trailing text still
    // passes.
    if (line.size() < 4) return false;
    return line[0] >= 'a' && line[0] <= 'h' && line[1] >= '1' && line[1] <= '8' && line[2] >= 'a' &&
           line[2] <= 'h' && line[3] >= '1' && line[3] <= '8';
}

void SetUpPosition() {
    const std::string& line = Cfg.InputLine;
    uint8_t placed[BoardSize];
    // The placement is parsed into a copy so that a rejected FEN leaves the game untouched.
    // Copying the whole board keeps the border squares, and only the 64 playing squares are
    // blanked.
    std::memcpy(placed, G.GameBoard, BoardSize);
    for (int r = 0; r < 8; ++r) std::memset(placed + 21 + 10 * r, EmptySquare, 8);
    int column = ReadPlacement(line, placed);
    if (!HasOneKingEach(placed)) {
        // ConsoleMode 0 is the "xboard" mode, which gets the protocol's error form.
        WriteLine(Cfg.ConsoleMode == 0 ? "tellusererror Illegal position" : "Illegal position");
        return;
    }

    for (int r = 0; r < 8; ++r) std::memset(G.GameBoard + 21 + 10 * r, EmptySquare, 8);
    G.CastlingRights[0] = 15;
    G.EnPassantFile[0] = NoEnPassant;
    G.HalfMoveCount = 0;
    G.HalfMoveClock = 0;
    // After a set-up, the engine stays in force mode until "go" or "new".
    G.ForceMode = 1;
    G.OutOfBook = 1;
    ClearHashTable();
    ClearEvalCache(); // cached pawn scores may hold the other orientation's c-pawn term
    // The board is stored unflipped with side 0 to move, and the FEN's side letter may then change
    // SideToMove.
    G.BoardFlipped = 0;
    G.SideToMove = 0;
    G.SetUpFlag = 1;
    G.MoveCountA = 0;
    G.MoveCountB = 0;
    Tm.ClockMode = 0;
    CopyPlayingSquares(G.GameBoard, placed);

    ++column; // the blank after the placement
    const char side = ColumnChar(line, column);
    if (side == 'b') G.SideToMove = 1;

    // Steps over the side letter and its blank to the castling field.
    column += 2;
    const uint8_t* b = G.GameBoard;
    // Unless the build takes the letters as given, K, Q, k and q add bits 1, 2, 4 and 8 only when
    // the king and rook stand on their home squares. "-" or an unknown letter adds nothing, which
    // leaves 0.
    uint8_t rights = 0;
    const bool any = Rules.CastlingFromFenOnly; // 2.0 takes the letters without looking at the board
    for (; static_cast<size_t>(column) <= line.size() && line[column - 1] != ' '; ++column) {
        switch (line[column - 1]) {
        case 'K': rights |= any || (b[95] == KingB && b[98] == RookB) ? 1 : 0; break;
        case 'Q': rights |= any || (b[95] == KingB && b[91] == RookB) ? 2 : 0; break;
        case 'k': rights |= any || (b[25] == KingA && b[28] == RookA) ? 4 : 0; break;
        case 'q': rights |= any || (b[25] == KingA && b[21] == RookA) ? 8 : 0; break;
        default: break;
        }
    }
    // Bits, not a sum: a repeated letter must not turn into another right.
    G.CastlingRights[0] = rights;

    ++column; // the en-passant field
    // The field's first two characters are passed. The loop below then skips the rest of the
    // field, however long it is.
    G.EnPassantFile[0] = ReadEnPassantFile(ColumnChar(line, column), ColumnChar(line, column + 1));
    while (static_cast<size_t>(column) <= line.size() && line[column - 1] != ' ') ++column;
    ++column; // the half-move clock
    const DigitsRead clock = ReadDigits(line, column, 9);
    // Clamped to 255 to fit the 8-bit clock, which also picks the repetition slot below.
    G.HalfMoveClock = static_cast<uint8_t>(clock.Value > 255 ? 255 : clock.Value);
    while (static_cast<size_t>(column) <= line.size() && line[column - 1] != ' ') ++column;
    ++column; // the move number

    // The moves each colour has made by the position's numbering: the interface refills the clock
    // by that number, so the time control must count the same way. Side A is Black here.
    const int moveNumber = ReadMoveNumber(line, column);
    // FEN move number 12 with side 1 to move gives MoveCountA 11 and MoveCountB 12. A missing or
    // bad number gives 0 and 0 + SideToMove.
    G.MoveCountA = static_cast<int16_t>(moveNumber - 1);
    G.MoveCountB = static_cast<int16_t>(moveNumber - 1 + G.SideToMove);

    // A fresh repetition history: only the set-up position, entered at its half-move clock.
    for (int i = 0; i < RepetitionSize; ++i) {
        // Every slot is reset, so a position from the previous game can never match the new one.
        G.RepetitionHash[i] = NeverMatchHash;
        G.RepetitionCheck[i] = 0;
        G.RepetitionSide[i] = 0;
    }
    // The hash is computed from the search board, so the game board must be copied there first.
    CopyGameBoardToSearchBoard();
    // With BoardFlipped 0, this is 1 exactly when side 1 is to move.
    const uint8_t sideAToMove = G.SideToMove != G.BoardFlipped ? 1 : 0;
    G.RepetitionHash[G.HalfMoveClock] =
        ComputeHashIndex(sideAToMove, G.CastlingRights[0], G.EnPassantFile[0]);
    G.RepetitionCheck[G.HalfMoveClock] = HT.NodeHashCheck16;
    // Records the side that moved into this position, the same way ApplyUserMove stores the mover
    // before flipping SideToMove.
    G.RepetitionSide[G.HalfMoveClock] = static_cast<uint8_t>(1 - G.SideToMove);
    G.InCheckA[0] = IsSideAKingAttacked();
    G.InCheckB[0] = IsSideBKingAttacked();

    WriteLine("Setting up the receaved board position : ");
    PrintBoard();
    LogBoard();
}

void HandleCommand() {
    WriteLog("From user: " + Cfg.InputLine);
    const std::string& line = Cfg.InputLine;

    // No test returns early, so every command is checked against each line. "setboard" is
    // recognised by the letters at positions 1, 2, 4, 5 and 6.
    if (line == "xboard") {
        Cfg.ConsoleMode = 0;
        SendFeatures();
    }
    if (line == "force") G.ForceMode = 1;
    if (line == "go") {
        G.ForceMode = 0;
        // Leaves force mode and calls TurnGame at once when SideToMove equals BoardFlipped.
        if (G.SideToMove == G.BoardFlipped) TurnGame();
    }
    if (line.size() >= 6 && line[0] == 's' && line[1] == 'e' && line[3] == 'b' && line[4] == 'o' &&
        line[5] == 'a')
        SetUpPosition();
    if (StartsWith(line, "time")) TimeCommand();
    if (StartsWith(line, "lev")) LevelCommand();
    // The blank after "sd" and "st" is part of the prefix tested.
    if (StartsWith(line, "sd ")) DepthCommand();
    if (StartsWith(line, "st ")) MoveTimeCommand();
    if (line == "quit") G.QuitFlag = 1;
    if (line == "new") {
        G.ForceMode = 0;
        NewGame();
    }
    if (line == "hint") WriteLine("Hint: " + G.HintText);
    // "undo" is ignored unless the active build has it.
    if (line == "undo" && Rules.HasUndo) TakeBackHalfMove();
    if (line == "huh" && Front.HasHelp) {
        WriteLine("");
        for (const char* help : HelpLines) WriteLine(help);
        WriteLine("");
    }
}

void ApplyUserMove(uint8_t side) {
    const bool sideB = side == MoverSideB;
    const std::string& line = Cfg.InputLine;
    const uint8_t queen = sideB ? QueenB : QueenA;

    // Ply 1 of the search arrays is loaded from the game state, so the generator and MakeMoveFull
    // start from the current position. The queen is the default promotion piece.
    CopyGameBoardToSearchBoard();
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    G.InCheckA[1] = IsSideAKingAttacked();
    G.InCheckB[1] = IsSideBKingAttacked();
    Cfg.UserPromotion = queen;
    G.HashMove = {DeadSquare, DeadSquare};

    // Returns the last index or NoMoves. Whether the own king is left attacked is tested only
    // after the move is made.
    const uint8_t last = sideB ? GenerateSideBMoves(1, 0) : GenerateSideAMoves(1, 0);
    G.LastMoveIndex[1] = last;
    ParseCoordinateMove(line);
    const uint8_t from = G.ParsedFrom, to = G.ParsedTo;

    bool legal = false;
    // Only from and to are matched. A promotion is made as a queen first, and the piece is
    // replaced below.
    if (last != NoMoves)
        for (int i = 0; i <= last; ++i)
            if (G.MoveFrom[1][i] == from && G.MoveTo[1][i] == to) legal = true;
    if (legal) {
        G.MoveFrom[1][0] = from;
        G.MoveTo[1][0] = to;
        G.MovePromotion[1][0] = queen;
        // The notation is cut to 10 characters, then cut to 10 again after the check mark and
        // padding are appended: side B pads 6 blanks, side A 5.
        Cfg.UserMoveText = MoveToAlgebraic(from, to, queen).substr(0, 10);
        MakeMoveFull(0, 1);
        legal = (sideB ? IsSideBKingAttacked() : IsSideAKingAttacked()) == 0;
        const bool check = (sideB ? IsSideAKingAttacked() : IsSideBKingAttacked()) != 0;
        const std::string mark = std::string(check ? "+" : "") + std::string(sideB ? 6 : 5, ' ');
        Cfg.UserMoveText = (Cfg.UserMoveText + mark).substr(0, 10);
    }
    if (!legal) {
        // The game board is written only later, so copying it back to the search board and
        // restoring the ply-1 rights undoes the trial move.
        CopyGameBoardToSearchBoard();
        G.CastlingRights[1] = G.CastlingRights[0];
        G.EnPassantFile[1] = G.EnPassantFile[0];
        WriteAndLog("Illegal move: " + line);
        return;
    }

    std::string& text = Cfg.UserMoveText;
    // An "=" in columns 3 to 5 of the notation marks a promotion. The input's fifth character
    // picks R, B or N, and anything else keeps the queen. For "e7e8n", a knight of the mover's
    // side is put on the target square of the search board. Each "Q" in columns 4 to 6 of the text
    // then becomes the chosen letter.
    if (ColumnChar(text, 3) == '=' || ColumnChar(text, 4) == '=' || ColumnChar(text, 5) == '=') {
        Cfg.PromotionLetter = 'Q';
        uint8_t code = 0;
        switch (Rules.QueenPromotionOnly ? 'q' : ColumnChar(line, 5)) { // 1.8 knows only queens
        case 'r':
        case 'R':
            Cfg.PromotionLetter = 'R';
            code = sideB ? RookB : RookA;
            break;
        case 'b':
        case 'B':
            Cfg.PromotionLetter = 'B';
            code = sideB ? BishopB : BishopA;
            break;
        case 'n':
        case 'N':
            Cfg.PromotionLetter = 'N';
            code = sideB ? KnightB : KnightA;
            break;
        default: break;
        }
        if (code != 0) {
            G.SearchBoard[to] = code;
            Cfg.UserPromotion = code;
        }
        for (int c = 4; c <= 6; ++c)
            if (ColumnChar(text, c) == 'Q') text[c - 1] = Cfg.PromotionLetter;
    }
    WriteAndLog("Found usermove : " + text);

    // Taken before any game state changes.
    SaveUndoPoint();
    ++G.HalfMoveClock;
    const uint8_t moving = G.GameBoard[from], target = G.GameBoard[to];
    // The fifty-move clock resets on a pawn move or a capture. A capture is told by the target's
    // code: below EmptySquare when side B moves, above it when side A moves.
    if (sideB ? (moving == PawnB || target < EmptySquare) : (moving == PawnA || target > EmptySquare))
        G.HalfMoveClock = 0;

    // The slot is the half-move clock, so after a reset the history starts again at 0. The hash
    // uses the ply-2 rights and en-passant file, which hold the state after the move.
    const uint8_t index = G.HalfMoveClock;
    G.RepetitionHash[index] = ComputeHashIndex(sideB ? 1 : 0, G.CastlingRights[2], G.EnPassantFile[2]);
    G.RepetitionCheck[index] = HT.NodeHashCheck16;
    G.RepetitionSide[index] = G.SideToMove;

    // The played position becomes the game position, and its ply-2 rights become the game's
    // current rights.
    CopyPlayingSquares(G.GameBoard, G.SearchBoard);
    G.CastlingRights[0] = G.CastlingRights[2];
    G.EnPassantFile[0] = G.EnPassantFile[2];
    G.InCheckA[0] = IsSideAKingAttacked();
    G.InCheckB[0] = IsSideBKingAttacked();

    RecordPlayedMove(from, to, static_cast<uint8_t>(Cfg.UserPromotion));
    if (sideB)
        ++G.MoveCountB;
    else
        ++G.MoveCountA;

    // The game-end check runs for the opponent, before SideToMove flips to that side.
    if (sideB)
        CheckGameEndSideA();
    else
        CheckGameEndSideB();
    G.SideToMove = G.SideToMove ? 0 : 1;
    // Only ConsoleMode 1 prints and logs the board after each user move.
    if (Cfg.ConsoleMode == 1) {
        PrintBoard();
        LogBoard();
    }
}
