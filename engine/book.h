// Opening book "Tarvenox.bk": whole games from the start position, three records a line, each
// record two characters a half-move (from-square, to-square) ended by "e" and one separator.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>

struct BookState {
    std::string BookKey;      // the game so far as book characters
    int16_t BookMatchCount;   // matching records
    int16_t BookLastMatch;    // index of the last matching record
    int16_t BookRecordIndex;  // index of the record being examined
    int32_t BookRecordInLine; // 0: the next record starts a new line; 1, 2: records taken
    std::ifstream Book;       // open only during a lookup
    bool BookAtEnd;           // the last line of the file has been read
};

extern BookState Bk;

// Square character of a mailbox square in the current orientation: chr(33 + file + 8 x row).
char BookSquareChar(uint8_t square);
// Brings the next record to the front of FileLine.
void NextBookRecord();
// Tries to take the engine's move from the book; on success FoundInBook is 1 and the move is
// entry 0 of the ply-1 list with StopFlag set, so that it is played without a search.
void LookUpBookMove();
// The lookup without playing: key, scan, random choice among the matching lines and the check that
// the move is legal. True when a move was found: it is entry 0 of the ply-1 list. Either way the
// book is closed and the search board and ply-1 state hold the game position.
bool FindBookMove();
