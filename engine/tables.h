// Piece tables, piece-square tables and hash keys; built once at start-up.
#pragma once
#include <cstdint>

// Rows of PieceTables::IsPieceKind.
enum PieceKind : int {
    KindKingB,
    KindQueenB,
    KindRookB,
    KindBishopB,
    KindKnightB,
    KindPawnB,
    KindKingA,
    KindQueenA,
    KindRookA,
    KindBishopA,
    KindKnightA,
    KindPawnA,
    KindEmpty,
    KindBorder,
    PieceKindCount
};

constexpr int CodeCount = 21; // tables by piece code: 0..20
constexpr int KindTableSize = 65;

struct PieceTables {
    int16_t PieceValue[CodeCount];
    int16_t PieceValueTenth[CodeCount];
    int16_t PiecePointsA[CodeCount];
    int16_t PiecePointsB[CodeCount];

    uint8_t CanTargetA[CodeCount];
    uint8_t CanTargetB[CodeCount];
    uint8_t IsOccupied[CodeCount];
    uint8_t IsEmptySquare[CodeCount];
    uint8_t IsSideAPiece[CodeCount];
    uint8_t IsSideBPiece[CodeCount];
    uint8_t MoveKindA[CodeCount]; // 1 quiet, 2 capture
    uint8_t MoveKindB[CodeCount];

    uint8_t IsPieceKind[PieceKindCount][KindTableSize];
    uint8_t KingOrPawnB[KindTableSize];
    uint8_t QueenOrRookB[KindTableSize];
    uint8_t QueenOrBishopB[KindTableSize];
    uint8_t KingOrPawnA[KindTableSize];
    uint8_t QueenOrRookA[KindTableSize];
    uint8_t QueenOrBishopA[KindTableSize];

    uint8_t CentreDistance[8];
    uint8_t SquareColour[64]; // 0 light, 1 dark

    int16_t RookSquareTable[64];
    int16_t BishopSquareTable[64];
    int16_t KnightSquareTable[64];

    // Hash keys, by square 8 x row + file.
    uint32_t SquareCheckKey[64];
    uint32_t SquareIndexKey[64];
    uint32_t PieceCheckKey[CodeCount][64];
    uint32_t PieceIndexKey[CodeCount][64];
    uint32_t TurnedPieceCheckKey[CodeCount][64];
    uint32_t TurnedPieceIndexKey[CodeCount][64];
    // Keys of side to move, castling rights and en-passant file (10 = none), in the real game's terms.
    uint32_t SideCheckKey[2];
    uint32_t SideIndexKey[2];
    uint32_t CastlingCheckKey[16];
    uint32_t CastlingIndexKey[16];
    uint32_t EnPassantCheckKey[11];
    uint32_t EnPassantIndexKey[11];
};

extern PieceTables PT;

void BuildPieceTables();
