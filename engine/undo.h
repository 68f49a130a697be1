// Taking back the last half-move (the "undo" of the 1.8 build). Every half-move played on the
// game position first saves the state it starts from; undo puts the latest one back, so the
// position, the side to move, the orientation, the counters and the repetition history are
// exactly those before that half-move.
#pragma once

// Called right before a half-move changes the game position (saves only in a build with undo).
void SaveUndoPoint();

// With no half-move played, nothing happens. Otherwise the transposition table (and the
// pawn-structure cache) is cleared and the state before the last half-move restored.
// Returns false when nothing was taken back.
bool TakeBackHalfMove();
