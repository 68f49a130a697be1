// Start-up of the engine unit, the one-time filling of its tables and the option setters.
#pragma once
#include <cstdint>

// Reads "ht", "vid" and "ctf" from "TConfig.txt", sizes and allocates the hash tables, builds the
// piece tables, checks the book and starts a new game; writes nothing. Returns false, with nothing
// allocated, when the memory for the tables is refused.
bool InitEngine();
// Writes every entry of the transposition table and the pawn-structure cache with its empty value.
void PrepareHashTables();
// FreeHashTables (engine/hash.h) releases them at shut-down.

// Entries of the transposition table by the configuration lines (0 when no "ht" line set it).
int32_t HashEntriesFromConfiguration(const char* fileName);

void SetSpeculativeStyle(uint8_t factor); // 2, 4 or 6; a change clears the table
void SetVaryMoves(uint8_t flag);          // a change clears the table
void SetDetuned(uint8_t flag);            // 1: strength level 3 without null moves
void SetRealisticTime(uint8_t flag);      // 0 or 1; other values ignored
void SetSliceBudget(int16_t n);
