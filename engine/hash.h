// Transposition table and pawn-structure cache.
#pragma once
#include <cstdint>

constexpr int32_t EvalCacheEntries = 200000;   // addressed entries
constexpr int32_t EvalCacheAllocated = 200100; // entries 0..200000 are cleared
constexpr int32_t HashSpareEntries = 100;      // the table has n + 100 entries
constexpr uint8_t HashEmptyFlags = 192;        // bound type 3, depth 0

// One entry's fields side by side (8 bytes), so that a probe reads one cache line.
struct TranspositionEntry {
    uint16_t CheckWord;
    int16_t Score;
    uint8_t From;
    uint8_t To;
    uint8_t Flags; // depth in the low 6 bits, bound type in the high 2
    uint8_t CheckByte;
};

struct EvalCacheEntry {
    uint16_t CheckWord;
    int16_t Score;
    uint8_t CheckByte;
};

// The board that ComputeHashIndex last keyed, with its two key sums, so that the next key needs
// only the squares that changed since.
struct KeyedBoard {
    uint8_t Squares[80]; // board squares 21..100, the borders between the rows included
    uint32_t CheckSum, IndexSum;
    uint8_t Flipped;
    uint32_t KeyMark; // a key of the tables the sums were taken with, 0 before the first key
};

struct HashStore {
    int32_t HashEntryCount;                 // n; primary area 0..P-1 with P = n - n div 4
    TranspositionEntry* TranspositionTable; // n + 100 entries
    EvalCacheEntry* EvalCache;
    uint16_t NodeHashCheck16;
    uint8_t NodeHashCheck8;
    KeyedBoard LastKeyed;
};

extern HashStore HT;

// Allocates both tables for HT.HashEntryCount entries and fills them with their empty values.
// Returns false (and leaves nothing allocated) when memory is refused.
bool AllocateHashTables();
// The two steps of AllocateHashTables: the arrays (unfilled), then their empty values.
bool AllocateHashArrays();
void FillHashTables();
void FreeHashTables();
// Zeroes entries 0..200000 of the pawn-structure cache.
void ClearEvalCache();

int32_t ComputeHashIndex(uint8_t side, uint8_t castling, uint8_t enPassantFile);
// Starts the reads of the slots of the child that the move from-to leads to, from the square key
// sum of the board it is made on (rights as now, no en-passant file; a castling, en-passant or
// promotion child is guessed wrong, which costs only the read).
void PrefetchChildSlots(uint32_t squareSum, uint8_t from, uint8_t to, uint8_t childSide, uint8_t castling);
void StoreHashEntry(int32_t index, uint16_t check16, uint8_t check8, uint8_t from, uint8_t to, uint8_t depth,
                    uint8_t type, int16_t score);
void ClearHashTable();
void AgeHashTable();
uint8_t ProbeHashSideA();
uint8_t ProbeHashSideB();
