// Ordering of the move list at the root and at the root's replies by a one-move look-ahead.
#pragma once

// Orders the list of Ply (ply 1, side A, or ply 2, side B) best first: the hash move, the two
// remembered moves, the captures in generation order, then the quiet moves by their static score
// after the move, less for a piece left capturable, more for a check. A list of one move is left
// alone. At the root the routine first puts the root position back on the search board (the
// legality filter leaves its last move tried there); at ply 2 it works on the board it finds.
// Opens the evaluation window fully and leaves it so.
void OrderRootMoves();
