// Reset, copy, save and turn of the game state.
#pragma once
#include <cstdint>
#include <cstring>

// Copies the 64 playing squares of one board to another, row by row.
inline void CopyPlayingSquares(uint8_t* to, const uint8_t* from) {
    for (int r = 0; r < 8; ++r) std::memcpy(to + 21 + 10 * r, from + 21 + 10 * r, 8);
}

void CopyGameBoardToSearchBoard();
void SaveBoardAtPly(uint8_t ply);
void RestoreBoardAtPly(uint8_t ply);
uint8_t SwapPieceColour(uint8_t code);
void TurnGame();
// The first steps of TurnGame: the board turned with its colours swapped, castling pairs
// exchanged, en-passant file mirrored, in-check flags and move counters exchanged.
void TurnGamePosition();
void NewGame();
// Parts of NewGame that a host's set-up of a position shares: every ply fresh with the given
// castling rights; the counters of the game record and the search; the table cleared and the game
// settings (clock mode, depth limit, move time, force mode, book, noise table, hint) reset.
void ResetPlyState(uint8_t castling);
void ResetGameCounters();
void ResetGameSettings();
// The noise table's +1 and -1 squares as the words the evaluation counts; after every change of it.
void TakeNoiseMasks();
// The console's announcements at the end of NewGame (start line, board, ready line, kibitz).
void AnnounceNewGame();

// Records a played half-move at HalfMoveCount and counts it; past the record's end only counts.
void RecordPlayedMove(uint8_t from, uint8_t to, uint8_t promotion);

// The program's one random generator.
void SeedRandom(uint32_t seed);
// Uniform integer 0..range-1.
int RandomInt(int range);

// The eight squares of a board row from `first` read as one word: the high bit of each byte that is
// not the empty square (code 10). Byte k is the square first + k; no byte carries into the next.
inline uint64_t NonEmptyBytes(const uint8_t* first) {
    constexpr uint64_t Ones = 0x0101010101010101ull, High = Ones * 0x80, Low7 = ~High;
    uint64_t word;
    std::memcpy(&word, first, 8);
    const uint64_t x = word ^ (Ones * 10);
    return (((x & Low7) + Low7) | x) & High;
}

// The same row's bytes holding one side's pieces, codes pawn .. pawn + 5 (1..6 or 11..16): a byte
// plus 128 - code has its high bit set exactly when it is at least code (codes stay below 128).
inline uint64_t OwnPieceBytes(const uint8_t* first, uint8_t pawn) {
    constexpr uint64_t Ones = 0x0101010101010101ull, High = Ones * 0x80;
    uint64_t word;
    std::memcpy(&word, first, 8);
    const uint64_t fromPawn = (word + Ones * (128 - pawn)) & High;
    const uint64_t pastKing = (word + Ones * (128 - pawn - 6)) & High;
    return fromPawn & ~pastKing;
}

// Number of bytes whose high bit is set in a word of NonEmptyBytes or OwnPieceBytes.
inline int CountMarkedBytes(uint64_t marked) {
    constexpr uint64_t Ones = 0x0101010101010101ull;
    return int(((marked >> 7) * Ones) >> 56);
}
