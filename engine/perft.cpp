#include "engine/perft.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <sstream>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/hash.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

uint8_t PieceFromLetter(char c) {
    switch (c) {
    case 'p': return PawnA;
    case 'n': return KnightA;
    case 'b': return BishopA;
    case 'r': return RookA;
    case 'q': return QueenA;
    case 'k': return KingA;
    case 'P': return PawnB;
    case 'N': return KnightB;
    case 'B': return BishopB;
    case 'R': return RookB;
    case 'Q': return QueenB;
    case 'K': return KingB;
    default: return 0;
    }
}

// The 64 playing squares of a FEN board field, unflipped (rank 8 is row 0, file a is file 0).
bool ParseBoard(const std::string& field, uint8_t (&board)[BoardSize], std::string& error) {
    std::memset(board, BorderSquare, sizeof board);
    int row = 0, file = 0;
    for (char c : field) {
        if (c == '/') {
            if (file != 8) break;
            ++row;
            file = 0;
            continue;
        }
        if (row > 7) {
            error = "too many ranks";
            return false;
        }
        if (c >= '1' && c <= '8') {
            for (int n = c - '0'; n > 0; --n, ++file)
                if (file < 8) board[21 + 10 * row + file] = EmptySquare;
        } else if (uint8_t piece = PieceFromLetter(c)) {
            if (file < 8) board[21 + 10 * row + file] = piece;
            ++file;
        } else {
            error = std::string("bad character '") + c + "' in the board";
            return false;
        }
        if (file > 8) {
            error = "rank " + std::to_string(8 - row) + " has more than 8 squares";
            return false;
        }
    }
    if (row != 7 || file != 8) {
        error = "the board needs 8 ranks of 8 squares";
        return false;
    }
    int kingsA = 0, kingsB = 0;
    for (int sq = 21; sq <= 98; ++sq) {
        kingsA += board[sq] == KingA;
        kingsB += board[sq] == KingB;
    }
    if (kingsA != 1 || kingsB != 1) {
        error = "each side needs exactly one king";
        return false;
    }
    for (int f = 0; f < 8; ++f) {
        uint8_t top = board[21 + f], bottom = board[91 + f];
        if (top == PawnA || top == PawnB || bottom == PawnA || bottom == PawnB) {
            error = "pawn on the first or last rank";
            return false;
        }
    }
    return true;
}

bool ParseCounter(const std::string& field, int& value) {
    if (field.empty() || field.size() > 6) return false;
    value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

void ScanKings(uint8_t ply) {
    for (int sq = 21; sq <= 98; ++sq) {
        if (G.SearchBoard[sq] == KingA) G.KingSquareA[ply] = uint8_t(sq);
        if (G.SearchBoard[sq] == KingB) G.KingSquareB[ply] = uint8_t(sq);
    }
}

// Set at the root: the search board holds exactly one king of each side. No make adds a king, so
// while this holds a square holding the king's code is the only one, the square the king tests
// would find; the per-ply king squares of the make routines point at it unless the king was taken.
bool OneKingEach = false;

bool HoldsOneKingEach() {
    int kingsA = 0, kingsB = 0;
    for (int sq = 21; sq <= 98; ++sq) {
        kingsA += G.SearchBoard[sq] == KingA;
        kingsB += G.SearchBoard[sq] == KingB;
    }
    return kingsA == 1 && kingsB == 1;
}

// IsSideAKingAttacked / IsSideBKingAttacked of the board made at `ply` (king squares of `ply`).
template <bool A> inline uint8_t KingAttacked(uint8_t ply) {
    if (OneKingEach) {
        const uint8_t sq = A ? G.KingSquareA[ply] : G.KingSquareB[ply];
        if (G.SearchBoard[sq] == (A ? KingA : KingB))
            return (A ? IsAttackedBySideB(sq) : IsAttackedBySideA(sq));
    }
    return A ? IsSideAKingAttacked() : IsSideBKingAttacked();
}

bool SideAToMove() {
    return G.SideToMove != G.BoardFlipped;
}

// The search board and ply 1 from the game position.
void SetUpRoot() {
    CopyGameBoardToSearchBoard();
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    for (uint8_t ply = 0; ply <= 2; ++ply) ScanKings(ply);
    G.InCheckA[1] = IsSideAKingAttacked();
    G.InCheckB[1] = IsSideBKingAttacked();
    G.NullMoveFlag[0] = 0;
    G.Ply = 1;
    OneKingEach = HoldsOneKingEach();
}

// King test of the mover after a move that is neither a king move nor an en-passant capture, when
// the mover was not in check and its king stands on `king`: before the move no term of the attack
// sum around the king was set; the move only empties `from` and puts one of the mover's own pieces
// on its target, so the one term that can now be set is the ray from the king through `from`.
template <bool A> inline uint8_t OpenedLineAttacks(int king, int from) {
    const int dir = LineDirection(uint8_t(king), uint8_t(from));
    if (dir == 0) return 0;
    return A ? RayAttackBySideB(uint8_t(king), dir) : RayAttackBySideA(uint8_t(king), dir);
}

// Paths of `depth` plies from the position at `ply`, whose in-check flags are set.
template <bool A> uint64_t CountPaths(uint8_t ply, int depth) {
    uint8_t last = A ? GenerateSideAMoves(ply, 0) : GenerateSideBMoves(ply, 0);
    if (last == NoMoves) return 0;
    SaveBoardAtPly(ply);
    const uint8_t* b = G.SearchBoard;
    const uint8_t king = A ? G.KingSquareA[ply] : G.KingSquareB[ply];
    const bool lineTest =
        OneKingEach && (A ? G.InCheckA[ply] : G.InCheckB[ply]) == 0 && b[king] == (A ? KingA : KingB);
    uint64_t nodes = 0;
    for (int i = 0; i <= last; ++i) {
        const uint8_t from = G.MoveFrom[ply][i], to = G.MoveTo[ply][i];
        const uint8_t piece = b[from];
        const bool enPassant = piece == (A ? PawnA : PawnB) && b[to] == EmptySquare && (to - from) % 10 != 0;
        const bool shortcut = lineTest && piece != (A ? KingA : KingB) && !enPassant;
        if (depth == 1 && shortcut) {
            // The last ply needs only the legality: the ray from the king through `from`, read with
            // `from` empty and the mover's piece on `to`, as the made move would leave it.
            const int dir = LineDirection(king, from);
            uint8_t opened = 0;
            if (dir != 0) {
                int sq = king + dir;
                while (sq == from || (sq != to && b[sq] == EmptySquare)) sq += dir;
                if (sq != to)
                    opened = A ? (IsStraightStep(dir) ? PT.QueenOrRookB[b[sq]] : PT.QueenOrBishopB[b[sq]])
                               : (IsStraightStep(dir) ? PT.QueenOrRookA[b[sq]] : PT.QueenOrBishopA[b[sq]]);
            }
#ifndef NDEBUG
            MakeMoveFull(uint8_t(i), ply);
            assert((opened != 0) == ((A ? IsSideAKingAttacked() : IsSideBKingAttacked()) != 0));
            UnmakeMove(uint8_t(i), ply);
#endif
            nodes += opened == 0;
            continue;
        }
        MakeMoveFull(uint8_t(i), ply);
        const uint8_t attacked =
            shortcut ? OpenedLineAttacks<A>(king, from) : KingAttacked<A>(uint8_t(ply + 1));
        assert(attacked == (A ? IsSideAKingAttacked() : IsSideBKingAttacked()));
        if (attacked == 0) {
            if (depth == 1)
                ++nodes;
            else {
                // The mover's king is safe: only the opponent's needs the test.
                G.CurrentMoveIndex[ply] = int16_t(i);
                if (A) {
                    G.InCheckA[ply + 1] = 0;
                    G.InCheckB[ply + 1] = KingAttacked<false>(uint8_t(ply + 1));
                } else {
                    G.InCheckB[ply + 1] = 0;
                    G.InCheckA[ply + 1] = KingAttacked<true>(uint8_t(ply + 1));
                }
                nodes += CountPaths<!A>(uint8_t(ply + 1), depth - 1);
            }
        }
        UnmakeMove(uint8_t(i), ply);
    }
    return nodes;
}

uint64_t CountFromPly(bool sideA, uint8_t ply, int depth) {
    if (depth <= 0) return 1;
    return sideA ? CountPaths<true>(ply, depth) : CountPaths<false>(ply, depth);
}

} // namespace

bool LoadFen(const std::string& fen, std::string& error) {
    std::istringstream in(fen);
    std::string boardField, side, castling = "-", enPassant = "-", clock = "0", number = "1";
    in >> boardField >> side;
    if (side.empty()) {
        error = "a FEN needs at least the board and the side to move";
        return false;
    }
    in >> castling >> enPassant >> clock >> number;
    std::string rest;
    if (in >> rest) {
        error = "unexpected text after the move number";
        return false;
    }

    uint8_t board[BoardSize];
    if (!ParseBoard(boardField, board, error)) return false;
    if (side != "w" && side != "b") {
        error = "side to move must be w or b";
        return false;
    }
    uint8_t sideToMove = side == "w" ? 0 : 1;

    // Rights whose king or rook is not at home are dropped.
    uint8_t rights = 0;
    if (castling != "-") {
        for (char c : castling) {
            switch (c) {
            case 'K':
                if (board[95] == KingB && board[98] == RookB) rights |= 1;
                break;
            case 'Q':
                if (board[95] == KingB && board[91] == RookB) rights |= 2;
                break;
            case 'k':
                if (board[25] == KingA && board[28] == RookA) rights |= 4;
                break;
            case 'q':
                if (board[25] == KingA && board[21] == RookA) rights |= 8;
                break;
            default: error = "bad castling field '" + castling + "'"; return false;
            }
        }
    }

    // The en-passant file counts only when a pawn of the side to move stands beside the pawn that
    // has just advanced two squares, as after a move played.
    uint8_t epFile = NoEnPassant;
    if (enPassant != "-") {
        char rankNeeded = sideToMove == 0 ? '6' : '3';
        if (enPassant.size() != 2 || enPassant[0] < 'a' || enPassant[0] > 'h' || enPassant[1] != rankNeeded) {
            error = "bad en-passant field '" + enPassant + "'";
            return false;
        }
        int f = enPassant[0] - 'a';
        int pawnSq = sideToMove == 0 ? 51 + f : 61 + f;
        uint8_t advanced = sideToMove == 0 ? PawnA : PawnB, capturer = sideToMove == 0 ? PawnB : PawnA;
        if (board[pawnSq] == advanced && (board[pawnSq - 1] == capturer || board[pawnSq + 1] == capturer))
            epFile = uint8_t(f);
    }

    // The side that has just moved may not be in check.
    uint8_t kept[BoardSize];
    std::memcpy(kept, G.SearchBoard, BoardSize);
    std::memcpy(G.SearchBoard, board, BoardSize);
    bool moverInCheck = (sideToMove == 1 ? IsSideBKingAttacked() : IsSideAKingAttacked()) != 0;
    std::memcpy(G.SearchBoard, kept, BoardSize);
    if (moverInCheck) {
        error = "the side that is not to move is in check";
        return false;
    }

    int halfMoves = 0, fullMoves = 1;
    if (!ParseCounter(clock, halfMoves) || !ParseCounter(number, fullMoves)) {
        error = "bad move counters";
        return false;
    }

    // The set-up, as a new game does it, with this position.
    std::memcpy(G.GameBoard, board, BoardSize);
    std::memset(G.SearchBoard, BorderSquare, BoardSize);
    std::memset(G.BackupBoard, BorderSquare, BoardSize);
    CopyGameBoardToSearchBoard();
    for (int p = 0; p < PlyCount; ++p) {
        G.LastMoveIndex[p] = NoMoves;
        G.CurrentMoveIndex[p] = FreshMoveIndex;
        G.NullMoveFlag[p] = 0;
        G.InCheckA[p] = 0;
        G.InCheckB[p] = 0;
        G.CastlingRights[p] = rights;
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
    G.BoardFlipped = 0;
    G.SideToMove = sideToMove;
    G.EnPassantFile[0] = epFile;
    G.HashMove = {DeadSquare, DeadSquare};
    ScanKings(0);
    G.InCheckA[0] = IsSideAKingAttacked();
    G.InCheckB[0] = IsSideBKingAttacked();

    G.HalfMoveCount = 0;
    G.MoveCountA = 0;
    G.MoveCountB = 0;
    G.HalfMoveClock = uint8_t(std::min(halfMoves, 255));
    G.HintText = "none";

    // Earlier positions are unknown: only the current one can be repeated.
    for (int k = 0; k < RepetitionSize; ++k) {
        G.RepetitionHash[k] = NeverMatchHash;
        G.RepetitionCheck[k] = 0;
        G.RepetitionSide[k] = 0;
    }
    if (HT.HashEntryCount > 0) {
        uint8_t sideParam = SideAToMove() ? 1 : 0;
        G.RepetitionHash[G.HalfMoveClock] = ComputeHashIndex(sideParam, rights, epFile);
        G.RepetitionCheck[G.HalfMoveClock] = HT.NodeHashCheck16;
        G.RepetitionSide[G.HalfMoveClock] = uint8_t(1 - sideToMove);
    }
    (void)fullMoves;
    return true;
}

std::string PerftMoveText(uint8_t index, uint8_t ply) {
    uint8_t from = G.MoveFrom[ply][index], to = G.MoveTo[ply][index];
    std::string text = MoveToCoordinates(from, to);
    uint8_t piece = G.SearchBoard[from];
    if ((piece == PawnA && to > 90) || (piece == PawnB && to < 29)) {
        switch (G.MovePromotion[ply][index] % 10) {
        case 2: text += 'n'; break;
        case 3: text += 'b'; break;
        case 4: text += 'r'; break;
        default: text += 'q'; break;
        }
    }
    return text;
}

uint64_t Perft(int depth) {
    SetUpRoot();
    return CountFromPly(SideAToMove(), 1, depth);
}

std::vector<DivideLine> PerftDivide(int depth) {
    std::vector<DivideLine> lines;
    if (depth < 1) return lines;
    SetUpRoot();
    const uint8_t ply = 1;
    bool sideA = SideAToMove();
    uint8_t last = sideA ? GenerateSideAMoves(ply, 0) : GenerateSideBMoves(ply, 0);
    if (last == NoMoves) return lines;
    SaveBoardAtPly(ply);
    for (int i = 0; i <= last; ++i) {
        std::string text = PerftMoveText(uint8_t(i), ply);
        MakeMoveFull(uint8_t(i), ply);
        if ((sideA ? IsSideAKingAttacked() : IsSideBKingAttacked()) == 0) {
            G.CurrentMoveIndex[ply] = int16_t(i);
            G.InCheckA[ply + 1] = IsSideAKingAttacked();
            G.InCheckB[ply + 1] = IsSideBKingAttacked();
            lines.push_back({text, CountFromPly(!sideA, ply + 1, depth - 1)});
        }
        UnmakeMove(uint8_t(i), ply);
    }
    std::sort(lines.begin(), lines.end(),
              [](const DivideLine& a, const DivideLine& b) { return a.Move < b.Move; });
    return lines;
}
