/*
 * Keeps one snapshot of the game state per half-move index so that the last half-move can be taken
 * back. SaveUndoPoint copies the board, orientation, side, counters, repetition arrays and element
 * 0 of the rights, check and king arrays into slot G.HalfMoveCount. TakeBackHalfMove restores slot
 * HalfMoveCount − 1 and rebuilds the search board from it. A save must happen before each
 * half-move changes G.
 */
#include "engine/undo.h"

#include <cstring>
#include <vector>

#include "engine/board.h"
#include "engine/builds.h"
#include "engine/hash.h"
#include "engine/state.h"

namespace {

// The game position and record counters before one half-move.
struct UndoPoint {
    // Only element 0 of the castling, en-passant, check and king arrays of G is kept.
    uint8_t GameBoard[BoardSize];
    uint8_t BoardFlipped, SideToMove;
    uint8_t CastlingRights, EnPassantFile, InCheckA, InCheckB, KingSquareA, KingSquareB;
    int16_t HalfMoveCount, MoveCountA, MoveCountB;
    uint8_t HalfMoveClock;
    int32_t RepetitionHash[RepetitionSize];
    uint16_t RepetitionCheck[RepetitionSize];
    uint8_t RepetitionSide[RepetitionSize];
};

// Indexed by HalfMoveCount at the time of saving; a new game or set-up starts again from 0.
std::vector<UndoPoint> UndoPoints;

} // namespace

void SaveUndoPoint() {
    if (!Rules.HasUndo) return;
    const int k = G.HalfMoveCount;
    // Half-moves at or past RecordSize get no snapshot, so they cannot be taken back.
    if (k < 0 || k >= RecordSize) return;
    // resize value-initialises new slots, so a slot never saved holds HalfMoveCount 0.
    if (UndoPoints.size() <= size_t(k)) UndoPoints.resize(size_t(k) + 1);
    UndoPoint& u = UndoPoints[size_t(k)];
    std::memcpy(u.GameBoard, G.GameBoard, BoardSize);
    u.BoardFlipped = G.BoardFlipped;
    u.SideToMove = G.SideToMove;
    u.CastlingRights = G.CastlingRights[0];
    u.EnPassantFile = G.EnPassantFile[0];
    u.InCheckA = G.InCheckA[0];
    u.InCheckB = G.InCheckB[0];
    u.KingSquareA = G.KingSquareA[0];
    u.KingSquareB = G.KingSquareB[0];
    u.HalfMoveCount = G.HalfMoveCount;
    u.MoveCountA = G.MoveCountA;
    u.MoveCountB = G.MoveCountB;
    u.HalfMoveClock = G.HalfMoveClock;
    std::memcpy(u.RepetitionHash, G.RepetitionHash, sizeof u.RepetitionHash);
    std::memcpy(u.RepetitionCheck, G.RepetitionCheck, sizeof u.RepetitionCheck);
    std::memcpy(u.RepetitionSide, G.RepetitionSide, sizeof u.RepetitionSide);
}

bool TakeBackHalfMove() {
    const int k = G.HalfMoveCount - 1;
    // The HalfMoveCount match rejects a slot above 0 that was only filled by resize.
    if (k < 0 || size_t(k) >= UndoPoints.size() || UndoPoints[size_t(k)].HalfMoveCount != k) return false;
    const UndoPoint& u = UndoPoints[size_t(k)];
    ClearHashTable();
    ClearEvalCache(); // the orientation may change back
    std::memcpy(G.GameBoard, u.GameBoard, BoardSize);
    G.BoardFlipped = u.BoardFlipped;
    G.SideToMove = u.SideToMove;
    G.CastlingRights[0] = u.CastlingRights;
    G.EnPassantFile[0] = u.EnPassantFile;
    G.InCheckA[0] = u.InCheckA;
    G.InCheckB[0] = u.InCheckB;
    G.KingSquareA[0] = u.KingSquareA;
    G.KingSquareB[0] = u.KingSquareB;
    G.HalfMoveCount = u.HalfMoveCount;
    G.MoveCountA = u.MoveCountA;
    G.MoveCountB = u.MoveCountB;
    G.HalfMoveClock = u.HalfMoveClock;
    std::memcpy(G.RepetitionHash, u.RepetitionHash, sizeof u.RepetitionHash);
    std::memcpy(G.RepetitionCheck, u.RepetitionCheck, sizeof u.RepetitionCheck);
    std::memcpy(G.RepetitionSide, u.RepetitionSide, sizeof u.RepetitionSide);
    // The search board is derived from the game board, so this must follow the restore.
    CopyGameBoardToSearchBoard();
    return true;
}
