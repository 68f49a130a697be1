// Coordinate and algebraic move texts; both read BoardFlipped, so texts name real squares.
#pragma once
#include <cstdint>
#include <string>

// Sets ParsedFrom and ParsedTo from characters 1..4 of text ("e2e4"); the characters are not checked.
void ParseCoordinateMove(const std::string& text);
// The four characters of a move in coordinates.
std::string MoveToCoordinates(uint8_t from, uint8_t to);
// The move in algebraic notation (Nb1-d2, exd6ep, e8=Q, O-O), read from SearchBoard before the move.
std::string MoveToAlgebraic(uint8_t from, uint8_t to, uint8_t promotion);
