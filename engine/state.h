// Whole game state of the engine: boards, per-ply arrays, move lists and the game record.
#pragma once
#include <cstdint>
#include <string>

// Piece codes: side A 1..6, side B 11..16, empty 10, border 18.
constexpr uint8_t PawnA = 1, KnightA = 2, BishopA = 3, RookA = 4, QueenA = 5, KingA = 6;
constexpr uint8_t EmptySquare = 10;
constexpr uint8_t PawnB = 11, KnightB = 12, BishopB = 13, RookB = 14, QueenB = 15, KingB = 16;
constexpr uint8_t BorderSquare = 18;

constexpr int BoardSize = 121;          // 10 x 12 mailbox
constexpr int SnapshotRowSize = 128;    // a board snapshot's row: BoardSize rounded up, a shift to reach
constexpr int PlyCount = 61;            // plies 0..60
constexpr int MoveListSize = 257;       // move entries 0..256 per ply
constexpr int MoveRowSize = 512;        // a ply's row of a move list: MoveListSize rounded up to a shift
constexpr uint8_t NoMoves = 250;        // last index of an empty list
constexpr int MaxListMoves = 250;       // a generator reports at most this many moves
constexpr int16_t FreshMoveIndex = 252; // start value of CurrentMoveIndex
constexpr uint8_t DeadSquare = 21;      // (21, 21) is the dead entry / "no move"
constexpr int RepetitionSize = 256;     // indexed by HalfMoveClock, a byte
constexpr int RecordSize = 1201;        // half-moves 0..1200
constexpr uint8_t NoEnPassant = 10;
constexpr int32_t NeverMatchHash = -1; // no position has a negative hash index

struct SquarePair {
    uint8_t From;
    uint8_t To;
};

struct GameState {
    uint8_t GameBoard[BoardSize];
    uint8_t SearchBoard[BoardSize];
    uint8_t BackupBoard[BoardSize];
    uint8_t BoardSnapshots[PlyCount][SnapshotRowSize]; // [ply][square]
    uint8_t BoardFlipped;                              // 0: side A is Black (a8 on 21); 1: side A is White
    uint8_t SideToMove;                                // real colour to move: 0 White, 1 Black

    // Per-ply state; index 0 is the game position, 1 the search root.
    uint8_t CastlingRights[PlyCount]; // 1 B short, 2 B long, 4 A short, 8 A long
    uint8_t EnPassantFile[PlyCount];  // 0..7, 10 none
    uint8_t KingSquareA[PlyCount];
    uint8_t KingSquareB[PlyCount];
    uint8_t InCheckA[PlyCount];
    uint8_t InCheckB[PlyCount];
    uint8_t LastMoveIndex[PlyCount];
    int16_t CurrentMoveIndex[PlyCount];
    SquarePair RememberedMovesA[PlyCount];
    SquarePair RememberedMovesB[PlyCount];
    uint8_t NullMoveFlag[PlyCount];
    uint8_t ExtensionFlag[PlyCount];
    uint8_t QuiescenceCheckFlag[PlyCount];

    // Move lists, [ply][move index].
    uint8_t MoveFrom[PlyCount][MoveRowSize];
    uint8_t MoveTo[PlyCount][MoveRowSize];
    uint8_t MovePromotion[PlyCount][MoveRowSize];

    uint8_t PiecesOnBoard;
    uint8_t GeneratedCount; // moves written by the last generator scan
    uint8_t ParsedFrom;     // squares of the last coordinate move parsed
    uint8_t ParsedTo;
    SquarePair HashMove; // (21, 21) none
    uint8_t Ply;

    // Game record.
    int16_t HalfMoveCount;
    int16_t MoveCountA;
    int16_t MoveCountB;
    uint8_t PlayedFrom[RecordSize];
    uint8_t PlayedTo[RecordSize];
    uint8_t PlayedPromotion[RecordSize];
    uint8_t HalfMoveClock;
    int32_t RepetitionHash[RepetitionSize];
    uint16_t RepetitionCheck[RepetitionSize];
    uint8_t RepetitionSide[RepetitionSize];
    std::string HintText;

    int16_t NoiseTable[64];
    uint64_t NoisePlus, NoiseMinus; // the squares whose noise is +1 and -1 (it is -1, 0 or +1)
    uint8_t ForceMode;
    uint8_t OutOfBook;
    uint8_t SetUpFlag;
    uint8_t QuitFlag;

    uint64_t RandomState; // the program's one random generator
};

extern GameState G;

// Value-initialises every global engine struct (frees the heap tables), so a test starts fresh.
void ResetEngineState();
