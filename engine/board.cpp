/*
 * Keeps the mailbox boards and the per-game state: rows of ten hold the 64 playing squares at
 * 21..28 through 91..98, and every other square is border. NewGame fills the border, resets every
 * ply, the counters and the settings, lays out the start position on the game board and enters it
 * as entry 0 of the repetition history. The game board holds the played position; the search board
 * is copied from it at the root, and per-ply snapshots save and restore the search board's playing
 * squares. TurnGame mirrors the whole position so the two sides change places, then clears the
 * hash table and the evaluation cache.
 */
#include "engine/board.h"

#include <cstdio>
#include <cstring>

#include "engine/builds.h"
#include "engine/hash.h"
#include "engine/log.h"
#include "engine/output.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"

namespace {

// The start position becomes entry 0 of the repetition history; the other entries never match.
void EnterStartPosition() {
    // The start position goes onto the search board before entry 0's hash is taken with all
    // castling rights (15) and no en-passant file.
    CopyPlayingSquares(G.SearchBoard, G.GameBoard);
    G.RepetitionHash[0] = ComputeHashIndex(0, 15, NoEnPassant);
    G.RepetitionCheck[0] = HT.NodeHashCheck16;
    G.RepetitionSide[0] = 1;
    for (int i = 1; i < RepetitionSize; ++i) {
        G.RepetitionHash[i] = NeverMatchHash;
        G.RepetitionCheck[i] = 0;
        G.RepetitionSide[i] = 0;
    }
    // The search board stays empty until the next root set-up.
    for (int r = 0; r < 8; ++r) std::memset(G.SearchBoard + 21 + 10 * r, EmptySquare, 8);
}

} // namespace

void CopyGameBoardToSearchBoard() {
    CopyPlayingSquares(G.SearchBoard, G.GameBoard);
}

void SaveBoardAtPly(uint8_t ply) {
    CopyPlayingSquares(G.BoardSnapshots[ply], G.SearchBoard);
}

void RestoreBoardAtPly(uint8_t ply) {
    CopyPlayingSquares(G.SearchBoard, G.BoardSnapshots[ply]);
}

// Colour swap by code: below 10 adds 10 and above 10 subtracts 10, so 4 becomes 14 and 14 becomes
// 4; 10 itself, the empty square, stays.
uint8_t SwapPieceColour(uint8_t code) {
    if (code < 10) return static_cast<uint8_t>(code + 10);
    if (code > 10) return static_cast<uint8_t>(code - 10);
    return code;
}

void TurnGamePosition() {
    // Only rows 0 to 3 are walked. Each square s is exchanged with t = 119 - s (21 with 98, 28
    // with 91), so every pair swaps once; walking all eight rows would swap each pair back.
    for (int r = 0; r <= 3; ++r) {
        for (int f = 0; f < 8; ++f) {
            const int s = 21 + 10 * r + f;
            const int t = 98 - 10 * r - f;
            const uint8_t atS = G.GameBoard[s];
            G.GameBoard[s] = SwapPieceColour(G.GameBoard[t]);
            G.GameBoard[t] = SwapPieceColour(atS);
        }
    }
    const uint8_t rights = G.CastlingRights[0];
    // The low two bits trade places with the next two: 13 (binary 1101) gives 13 / 4 + 4 x (13 %
    // 4) = 3 + 4 = 7 (binary 0111).
    G.CastlingRights[0] = static_cast<uint8_t>(rights / 4 + 4 * (rights % 4));
    // Files 0..7 mirror as 7 - file; values of 10 and up are left alone.
    if (G.EnPassantFile[0] < 10) G.EnPassantFile[0] = static_cast<uint8_t>(7 - G.EnPassantFile[0]);
    const uint8_t checkA = G.InCheckA[0];
    G.InCheckA[0] = G.InCheckB[0];
    G.InCheckB[0] = checkA;
    const int16_t countA = G.MoveCountA;
    G.MoveCountA = G.MoveCountB;
    G.MoveCountB = countA;
}

void TurnGame() {
    TurnGamePosition();
    ClearHashTable();
    // Cached pawn scores hold the c-pawn term of the old orientation.
    ClearEvalCache();
    // The flag changes how BookSquareChar and SquareOfBookChar map squares to book characters.
    G.BoardFlipped = G.BoardFlipped ? 0 : 1;
}

void AnnounceNewGame() {
    std::fputs("Starting new game\n", stdout);
    WriteLog("Starting new game");
    if (Cfg.ConsoleMode == 1) {
        PrintBoard();
        LogBoard();
    }
    std::fputs("Ready to play! Goodluck\n\n", stdout);
    WriteLog("Ready to play! Goodluck");
    if (Cfg.KibitzMode != 0 && Rules.KibitzGreeting != nullptr) {
        std::fputs(Rules.KibitzGreeting, stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

void ResetPlyState(uint8_t castling) {
    for (int p = 0; p < PlyCount; ++p) {
        // Every move-list slot starts as DeadSquare with a queen promotion, and every snapshot is
        // all border, playing squares included, until SaveBoardAtPly overwrites them.
        G.LastMoveIndex[p] = NoMoves;
        G.CurrentMoveIndex[p] = FreshMoveIndex;
        G.NullMoveFlag[p] = 0;
        G.InCheckB[p] = 0;
        G.InCheckA[p] = 0;
        G.CastlingRights[p] = castling;
        G.EnPassantFile[p] = NoEnPassant;
        G.QuiescenceCheckFlag[p] = 0;
        G.RememberedMovesA[p] = {1, 1};
        G.RememberedMovesB[p] = {1, 1};
        G.ExtensionFlag[p] = 0;
        std::memset(G.MoveFrom[p], DeadSquare, MoveListSize);
        std::memset(G.MoveTo[p], DeadSquare, MoveListSize);
        std::memset(G.MovePromotion[p], QueenA, MoveListSize);
        std::memset(G.BoardSnapshots[p], BorderSquare, BoardSize);
    }
}

void ResetGameCounters() {
    G.HalfMoveCount = 0;
    G.MoveCountB = 0;
    G.MoveCountA = 0;
    G.HalfMoveClock = 0;
    Sr.NodeCount = 0;
    Sr.QNodeCount = 0;
    Tm.ElapsedTime = 0;
}

void ResetGameSettings() {
    ClearHashTable();

    Sr.MaxDepthReached = 0;
    Tm.ClockMode = 0;
    Tm.DepthLimit = 0;
    G.QuitFlag = 0;
    Tm.FixedMoveTime = 500;
    G.ForceMode = 0;
    G.OutOfBook = 0;
    G.SetUpFlag = 0;

    for (int s = 0; s < 64; ++s) G.NoiseTable[s] = 0;
    if (Cfg.VaryMoves == 1)
        for (int s = 0; s < 64; ++s) G.NoiseTable[s] = static_cast<int16_t>(RandomInt(3) - 1);
    TakeNoiseMasks();

    G.HintText = "none";
}

void TakeNoiseMasks() {
    G.NoisePlus = G.NoiseMinus = 0;
    for (int s = 0; s < 64; ++s) {
        // Example: NoiseTable[5] = 1 sets bit 5 of NoisePlus; zero entries set neither word.
        if (G.NoiseTable[s] > 0) G.NoisePlus |= uint64_t(1) << s;
        if (G.NoiseTable[s] < 0) G.NoiseMinus |= uint64_t(1) << s;
    }
}

void NewGame() {
    // BackupBoard stays all border; only the game and search boards get empty playing squares.
    std::memset(G.GameBoard, BorderSquare, BoardSize);
    std::memset(G.SearchBoard, BorderSquare, BoardSize);
    std::memset(G.BackupBoard, BorderSquare, BoardSize);
    for (int r = 0; r < 8; ++r) {
        std::memset(G.GameBoard + 21 + 10 * r, EmptySquare, 8);
        std::memset(G.SearchBoard + 21 + 10 * r, EmptySquare, 8);
    }

    // 15 grants all four castling rights.
    ResetPlyState(15);
    ClearEvalCache();

    G.BoardFlipped = 0;
    G.SideToMove = 0;

    const uint8_t backRankA[8] = {4, 2, 3, 5, 6, 3, 2, 4};
    for (int f = 0; f < 8; ++f) {
        // Side B's back rank is side A's codes plus 10, the same shift SwapPieceColour uses.
        G.GameBoard[21 + f] = backRankA[f];
        G.GameBoard[31 + f] = PawnA;
        G.GameBoard[81 + f] = PawnB;
        G.GameBoard[91 + f] = static_cast<uint8_t>(backRankA[f] + 10);
    }

    ResetGameCounters();
    // EnterStartPosition needs the finished start position on the game board, so it follows the
    // set-up.
    EnterStartPosition();
    ResetGameSettings();

    Out.NewGameAnnounced();
}

void RecordPlayedMove(uint8_t from, uint8_t to, uint8_t promotion) {
    // Moves past RecordSize are counted but not stored, and the count stops at INT16_MAX so the
    // int16 cannot overflow.
    if (G.HalfMoveCount >= 0 && G.HalfMoveCount < RecordSize) {
        G.PlayedFrom[G.HalfMoveCount] = from;
        G.PlayedTo[G.HalfMoveCount] = to;
        G.PlayedPromotion[G.HalfMoveCount] = promotion;
    }
    if (G.HalfMoveCount < INT16_MAX) ++G.HalfMoveCount;
}

void SeedRandom(uint32_t seed) {
    // Equal seeds replay the same sequence, as RandomInt only advances this state.
    G.RandomState = seed;
}

int RandomInt(int range) {
    // splitmix64
    uint64_t z = (G.RandomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The high 32 bits are reduced modulo range: RandomInt(3) returns 0, 1 or 2, and a range of 0
    // or less returns 0.
    return range > 0 ? static_cast<int>((z >> 32) % static_cast<uint64_t>(range)) : 0;
}
