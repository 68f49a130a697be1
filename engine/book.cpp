/*
 * Looks up a move in an opening book of recorded games. FindBookMove turns the played half-moves
 * into a key of square characters, reads every record of the file and counts those that begin with
 * the key and go on with a further move. It then reopens the file, steps to a randomly chosen
 * match, decodes the two characters after the key into squares, and accepts the move only if side
 * A's generator produces it and it leaves side A's king unattacked. NextBookRecord delivers the
 * records, reading a new line every third call and otherwise cutting the front record off
 * FileLine.
 */
#include "engine/book.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/checked_io.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"

BookState Bk;

namespace {

constexpr size_t MaxBookLine = 255;
// The scan gives up past this many records, which keeps the record index within int16.
constexpr int16_t MaxRecordIndex = 30000;
constexpr uint8_t CheckPly = 58; // scratch ply for testing the book move

void PrintLine(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool OpenBook() {
    // Closing and clearing the stream first drops the end-of-file state of an earlier lookup;
    // BookAtEnd is also set when the open fails or the file is empty.
    Bk.Book.close();
    Bk.Book.clear();
    Bk.Book.open(Cfg.ConfigFile, std::ios::binary);
    CheckFileOperation(bool(Bk.Book), Cfg.ConfigFile);
    Bk.BookAtEnd = !Bk.Book || Bk.Book.peek() == EOF;
    return bool(Bk.Book);
}

void ReadBookLine() {
    std::string line;
    if (Bk.Book && std::getline(Bk.Book, line)) {
        // A trailing carriage return is dropped so it never counts as a record character; a failed
        // read leaves FileLine empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > MaxBookLine) line.resize(MaxBookLine);
    }
    Cfg.FileLine = line;
    Bk.BookAtEnd = !Bk.Book || Bk.Book.peek() == EOF;
}

// Characters 2i+1 and 2i+2 (1-based) of the record at the front of FileLine.
char RecordChar(size_t column) {
    // Columns are 1-based and callers pass 1 or more; past the line's end the answer is '\0'.
    return column <= Cfg.FileLine.size() ? Cfg.FileLine[column - 1] : '\0';
}

bool RecordMatches(int h) {
    // With no moves played every record matches, even one with no move, which the decodable test
    // later rejects.
    if (h == 0) return true;
    for (size_t c = 1; c <= size_t(2 * h); ++c)
        if (RecordChar(c) != Bk.BookKey[c - 1]) return false;
    char a = RecordChar(size_t(2 * h + 1)), b = RecordChar(size_t(2 * h + 2));
    // Both next characters must exist and lie below 'c', so a record whose 'e' ending follows the
    // key does not count.
    return a != '\0' && b != '\0' && a < 'c' && b < 'c';
}

uint8_t SquareOfBookChar(char ch) {
    // Inverse of BookSquareChar: '!' (33) gives c = 0 and square 21; flipped, c becomes 63 and the
    // square 98.
    int c = static_cast<unsigned char>(ch) - 33;
    if (G.BoardFlipped == 1) c = 63 - c;
    return static_cast<uint8_t>(21 + 10 * (c / 8) + c % 8);
}

void RestoreRoot() {
    CopyGameBoardToSearchBoard();
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    G.InCheckB[1] = IsSideBKingAttacked();
    G.InCheckA[1] = IsSideAKingAttacked();
}

// The book move must be one of side A's generated moves and must not leave side A's king attacked.
bool BookMoveAccepted(uint8_t from, uint8_t to) {
    CopyGameBoardToSearchBoard();
    // Ply 1 and the scratch ply both take the root's castling, en-passant and check state before
    // generating.
    G.CastlingRights[1] = G.CastlingRights[CheckPly] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[CheckPly] = G.EnPassantFile[0];
    G.InCheckA[1] = G.InCheckA[CheckPly] = IsSideAKingAttacked();
    G.InCheckB[1] = G.InCheckB[CheckPly] = IsSideBKingAttacked();
    G.HashMove = {DeadSquare, DeadSquare};
    uint8_t last = GenerateSideAMoves(CheckPly, 0);
    G.LastMoveIndex[CheckPly] = last;
    if (last == NoMoves) return false;
    for (int i = 0; i <= last; ++i) {
        if (G.MoveFrom[CheckPly][i] != from || G.MoveTo[CheckPly][i] != to) continue;
        // The board is saved at the scratch ply before the trial move, and UnmakeMove takes the
        // same index and ply.
        SaveBoardAtPly(CheckPly);
        MakeMoveFull(uint8_t(i), CheckPly);
        bool safe = IsSideAKingAttacked() == 0;
        UnmakeMove(uint8_t(i), CheckPly);
        return safe;
    }
    return false;
}

void HumanDelay() {
    // d is 0..349, so the wait runs until ElapsedTime passes 200 to 549, polled every 5 ms.
    int d = RandomInt(350);
    PrintLine("Delaying " + std::to_string(d + 200) + " miliseconds because human-setting is on");
    WriteLog("Delaying play because human-setting is on");
    for (;;) {
        ReadClock();
        if (Tm.ElapsedTime > d + 200) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

char BookSquareChar(uint8_t square) {
    // Example: square 21 gives file 0, row 0 and '!'; square 98 gives 33 + 7 + 56, the character
    // '`'; with the board flipped the two swap.
    int f = (square - 21) % 10, r = (square - 21) / 10;
    if (G.BoardFlipped == 1) f = 7 - f, r = 7 - r;
    return char(33 + f + 8 * r);
}

void NextBookRecord() {
    // With the count at 0 a new line is read, and its first record is already at the front.
    if (Bk.BookRecordInLine == 0) {
        ReadBookLine();
        Bk.BookRecordInLine = 1;
        return;
    }
    // Each later call removes up to and including the 'e' plus one separator; after the third
    // record the count returns to 0, so the next call reads a new line.
    Bk.BookRecordInLine += 1;
    // A line short of "e" characters ends its records at its end.
    size_t e = Cfg.FileLine.find('e');
    if (e == std::string::npos)
        Cfg.FileLine.clear();
    else
        Cfg.FileLine.erase(0, std::min(Cfg.FileLine.size(), e + 2));
    if (Bk.BookRecordInLine > 2) Bk.BookRecordInLine = 0;
}

bool FindBookMove() {
    const int h = G.HalfMoveCount;
    Bk.BookKey.clear();
    for (int i = 0; i < h && i < RecordSize; ++i) {
        Bk.BookKey += BookSquareChar(G.PlayedFrom[i]);
        Bk.BookKey += BookSquareChar(G.PlayedTo[i]);
    }

    Bk.BookMatchCount = 0;
    Bk.BookLastMatch = 0;
    Bk.BookRecordIndex = 0;
    Bk.BookRecordInLine = 0;
    if (!OpenBook()) return false;
    // Every record of the file is examined, the last line's three included.
    for (;;) {
        NextBookRecord();
        if (RecordMatches(h)) {
            Bk.BookMatchCount += 1;
            Bk.BookLastMatch = Bk.BookRecordIndex;
        }
        Bk.BookRecordIndex += 1;
        // The scan ends once the last line's third record has been examined, or past
        // MaxRecordIndex.
        if ((Bk.BookAtEnd && Bk.BookRecordInLine == 0) || Bk.BookRecordIndex > MaxRecordIndex) break;
    }
    Bk.Book.close();
    if (Bk.BookMatchCount == 0) return false;

    OpenBook();
    Bk.BookRecordInLine = 0;
    // The pick assumes the matches are consecutive records: with 3 matches and the last at index
    // 12, first is 10; after 10 skips and r + 1 more calls, record 10 + r is at the front, so r =
    // 1 gives record 11.
    int first = Bk.BookLastMatch - (Bk.BookMatchCount - 1);
    for (int i = 0; i < first; ++i) NextBookRecord();
    int r = RandomInt(Bk.BookMatchCount);
    for (int i = 0; i <= r; ++i) NextBookRecord();

    // The move follows the key as characters 2h+1 and 2h+2, each of which must lie in 33..96 to
    // name a square.
    char a = RecordChar(size_t(2 * h + 1)), b = RecordChar(size_t(2 * h + 2));
    bool decodable = a >= 33 && a < 33 + 64 && b >= 33 && b < 33 + 64;
    uint8_t from = decodable ? SquareOfBookChar(a) : DeadSquare;
    uint8_t to = decodable ? SquareOfBookChar(b) : DeadSquare;
    // Entry 0 of the ply-1 list holds the candidate with a queen promotion, whether it is accepted
    // or not.
    G.MoveFrom[1][0] = from;
    G.MoveTo[1][0] = to;
    G.MovePromotion[1][0] = QueenA;
    G.CurrentMoveIndex[1] = 0;
    G.LastMoveIndex[1] = NoMoves;
    Sr.RootBestIndex = 0;

    const bool accepted = decodable && BookMoveAccepted(from, to);
    Bk.Book.close();
    // Whatever the result, the file is closed and the root state rebuilt after the trial.
    RestoreRoot();
    return accepted;
}

void LookUpBookMove() {
    if (!FindBookMove()) return;
    const uint8_t from = G.MoveFrom[1][0], to = G.MoveTo[1][0];
    Sr.FoundInBook = 1;
    Sr.IterationDone = 0;
    Sr.StopFlag = 1;
    std::string text = MoveToAlgebraic(from, to, QueenA);
    // Outside console mode the move goes out after four zero fields.
    if (Cfg.ConsoleMode == 1)
        PrintLine("Found position in openingbook. My choice: " + text);
    else
        PrintLine("0 0 0 0 " + text + "  ,from openingbook");
    WriteLog("Found position in openingbook. My choice: " + text);
    Sr.IterationDepth = 2;
    Sr.Horizon = 2;
    Sr.BaseHorizon = 2;
    if (Cfg.HumanBehaviour == 1) HumanDelay();
}
