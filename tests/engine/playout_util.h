// Test helpers: a fresh engine, FEN set-up, the legal moves of the game position, game moves
// played as the console plays them, and seeded random playouts.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Fresh state, piece tables and a small transposition table (the position keys need it).
void StartFreshEngine();
// Game position from FEN; `turned` turns the game afterwards (the engine then plays White as side A).
bool SetUpFen(const std::string& fen, bool turned = false);
// Legal moves of the game position's side to move, in coordinates with the promotion letter, sorted.
std::vector<std::string> LegalMoveTexts();
// Plays a legal move (text as LegalMoveTexts gives it) on the game position: board, castling
// rights, en-passant file, in-check flags, move record, 50-move clock and repetition history.
bool PlayGameMove(const std::string& text);

// Plays up to `plies` random legal moves from the game position. visit(moves) is called at every
// position on the way, the first included, with the moves played so far. With turnAtRandom the
// game is turned (TurnGame) now and then, as the console does when it moves for the other colour.
void RandomPlayout(uint32_t seed, int plies, bool turnAtRandom,
                   const std::function<void(const std::vector<std::string>& moves)>& visit);

// A temporary file path of this test alone: tests run as parallel processes and must not share files.
std::string UniqueTempPath(const std::string& stem);
