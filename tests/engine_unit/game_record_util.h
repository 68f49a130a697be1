// A played game's record checked from outside: the game position as FEN fields, and the PGN file
// as pgn-extract reads it.
#pragma once
#include <string>
#include <vector>

// The board field of the game position's FEN, in real squares and colours.
std::string GameBoardFen();
// "w" or "b": the real colour to move.
std::string GameSideFen();
// Coordinate moves as pgn-extract's -Wuci writes them: blank-separated, promotion letters in
// upper case (e7e8Q).
std::string PgnExtractMoves(const std::vector<std::string>& moves);
// pgn-extract reads the file without a complaint as exactly one game with these moves, and (for a
// game with moves) its final board and side are those of the game position.
void ExpectPgnOfGame(const std::string& pgnPath, const std::vector<std::string>& moves);
