#include "engine/node.h"

#include <cassert>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/evaluate.h"
#include "engine/hash.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/rootorder.h"
#include "engine/scores.h"
#include "engine/search.h"
#include "engine/search_rules.h"
#include "engine/search_state.h"
#include "engine/selective.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

inline bool IsSideANode(uint8_t p) {
    return (p & 1) != 0;
}

inline int16_t StartScore(uint8_t p) {
    return IsSideANode(p) ? -Scores.StartScore : Scores.StartScore;
}

// The mover's in-check flag at ply p.
inline uint8_t& MoverInCheck(uint8_t p) {
    return IsSideANode(p) ? G.InCheckA[p] : G.InCheckB[p];
}

// Step 4: the king of the side that has just moved is attacked.
inline bool IsIllegalPosition(uint8_t p) {
    return IsSideANode(p) ? IsAttackedBySideA(G.KingSquareB[p]) : IsAttackedBySideB(G.KingSquareA[p]);
}

constexpr uint8_t KingStateUnknown = 0, KingNotAttacked = 1, KingAttacked = 2;

// The king of the side to move at ply p is attacked by the side that has just moved, counted from
// the squares the last move changed, or -1 where that count could differ from the full one. Before
// the move that king was not attacked (the parent, at ply 2 or deeper, passed step 4), so only
// the target square and the lines from the king through the target and the from-square count,
// unless a king moved (castling) or a pawn took en passant.
inline int AttacksFromLastMove(uint8_t p) {
    const uint8_t q = p - 1;
    if (q < 2) return -1;
    if (G.NullMoveFlag[q] == 1) return 0;
    const int16_t index = G.CurrentMoveIndex[q];
    const uint8_t from = G.MoveFrom[q][index], to = G.MoveTo[q][index];
    // The piece on the target is the mover but for a promotion, which never makes a king nor
    // a pawn; a pawn's step is diagonal exactly when it is odd.
    const uint8_t placed = G.SearchBoard[to];
    assert(placed == G.BoardSnapshots[q][from] || G.BoardSnapshots[q][from] == PawnA ||
           G.BoardSnapshots[q][from] == PawnB);
    if (placed == KingA || placed == KingB) return -1;
    // The make takes any diagonal pawn step onto an empty square as en passant.
    if ((placed == PawnA || placed == PawnB) && ((to - from) & 1) != 0 &&
        G.BoardSnapshots[q][to] == EmptySquare)
        return -1;
    if (IsSideANode(p)) {
        const uint8_t king = G.KingSquareA[p];
        const int toLine = LineDirection(king, to), fromLine = LineDirection(king, from);
        return StepAttackBySideB(king, to, placed) + (toLine != 0 ? RayAttackBySideB(king, toLine) : 0) +
               (fromLine != 0 && fromLine != toLine ? RayAttackBySideB(king, fromLine) : 0);
    }
    const uint8_t king = G.KingSquareB[p];
    const int toLine = LineDirection(king, to), fromLine = LineDirection(king, from);
    return StepAttackBySideA(king, to, placed) + (toLine != 0 ? RayAttackBySideA(king, toLine) : 0) +
           (fromLine != 0 && fromLine != toLine ? RayAttackBySideA(king, fromLine) : 0);
}

// CountAttacksOnMoverKing(p) in the search, where the move into p is known; notes the state.
inline uint8_t CountMoverKingAttacks(uint8_t p) {
    const int fromLastMove = AttacksFromLastMove(p); // the same count, where it applies
    assert(fromLastMove < 0 || fromLastMove == (IsSideANode(p) ? CountAttacksBySideB(G.KingSquareA[p])
                                                               : CountAttacksBySideA(G.KingSquareB[p])));
    const uint8_t count = fromLastMove >= 0 ? static_cast<uint8_t>(fromLastMove)
                          : IsSideANode(p)  ? CountAttacksBySideB(G.KingSquareA[p])
                                            : CountAttacksBySideA(G.KingSquareB[p]);
    Sr.MoverKingState[p] = count != 0 ? KingAttacked : KingNotAttacked;
    return count;
}

// The mover's king at ply q is not attacked, asked on q's board and kept for the other children.
inline bool IsMoverKingSafe(uint8_t q) {
    if (Sr.MoverKingState[q] == KingStateUnknown) CountMoverKingAttacks(q);
    return Sr.MoverKingState[q] == KingNotAttacked;
}

// Move `index` of ply q, before it is made, moves no king and takes no pawn en passant, and the
// mover's king is not attacked: the move then can only open the line from the king through its
// from-square (the target takes an enemy piece away or blocks, no other square changes).
inline bool OnlyFromLineOpens(uint8_t q, uint8_t index) {
    const uint8_t* b = G.SearchBoard;
    const uint8_t from = G.MoveFrom[q][index], to = G.MoveTo[q][index];
    const uint8_t piece = b[from];
    if (piece == KingA || piece == KingB) return false;
    // The make takes any diagonal pawn step onto an empty square as en passant; a pawn's step is
    // diagonal exactly when it is odd.
    assert((piece != PawnA && piece != PawnB) || ((to - from) & 1) == (from % 10 != to % 10));
    if ((piece == PawnA || piece == PawnB) && ((to - from) & 1) != 0 && b[to] == EmptySquare) return false;
    return IsMoverKingSafe(q);
}

// Step 4 after such a move: IsIllegalPosition(p) from the one line through the from-square.
inline bool IsIllegalAlongFromLine(uint8_t p) {
    const uint8_t q = p - 1;
    const uint8_t from = G.MoveFrom[q][G.CurrentMoveIndex[q]];
    if (IsSideANode(p)) {
        const uint8_t king = G.KingSquareB[p];
        const int dir = LineDirection(king, from);
        return dir != 0 && RayAttackBySideA(king, dir) != 0;
    }
    const uint8_t king = G.KingSquareA[p];
    const int dir = LineDirection(king, from);
    return dir != 0 && RayAttackBySideB(king, dir) != 0;
}

// The table slots of the child two moves ahead start their way while the ones before are searched
// (the first two children's at the first); a wrong guess costs only the read.
inline void PrefetchNextChildren(uint8_t p) {
    const int16_t i = G.CurrentMoveIndex[p], last = G.LastMoveIndex[p];
    const uint8_t childSide = IsSideANode(p) ? 0 : 1;
    const auto child = [&](int k) {
        PrefetchChildSlots(Sr.PlySquareSum[p], G.MoveFrom[p][k], G.MoveTo[p][k], childSide,
                           G.CastlingRights[p]);
    };
    if (i == 0) {
        child(0);
        if (last >= 1) child(1);
    }
    if (i + 2 <= last) child(i + 2);
}

// Step 12: return to the parent q = p - 1, backing the score up.
void ReturnToParent(uint8_t p) {
    const uint8_t q = p - 1;
    Sr.ChildReturned[q] = 1;
    Sr.ResumePly = q;
    if (p == 1) {
        Sr.SliceCounter = Cfg.SliceBudget;
        Sr.IterationDone = 1;
        return;
    }
    const int16_t index = G.CurrentMoveIndex[q];
    const uint8_t from = G.MoveFrom[q][index], to = G.MoveTo[q][index]; // read before the unmake's stores
    if (G.NullMoveFlag[q] != 1) UnmakeMove(static_cast<uint8_t>(index), q);
    const int16_t score = Sr.BestScore[p];
    const bool parentA = IsSideANode(q);
    if (parentA ? score > Sr.SearchBounds[p + 1] : score < Sr.SearchBounds[p + 1])
        Sr.SearchBounds[p + 1] = score;
    if (parentA ? score > Sr.BestScore[q] : score < Sr.BestScore[q]) {
        Sr.BestScore[q] = score;
        Sr.BestMoveFrom[q] = from;
        Sr.BestMoveTo[q] = to;
        if (q == 1) HandleRootImprovement();
    }
}

// Step 11c: the node's result goes into the table.
void StoreNodeResult(uint8_t p) {
    int depth = Sr.BaseHorizon + ExtensionCredit(p) + 1 - p;
    if (depth < 0) depth = 0;
    uint8_t type;
    const int16_t best = Sr.BestScore[p];
    if (p == 1) {
        type = 3;
    } else if (IsSideANode(p)) {
        type = best >= Sr.SearchBounds[p + 1] ? 1 : best <= Sr.SearchBounds[p] ? 2 : 0;
    } else {
        type = best <= Sr.SearchBounds[p + 1] ? 1 : best >= Sr.SearchBounds[p] ? 2 : 0;
    }
    StoreHashEntry(Sr.PlyHashIndex[p], Sr.PlyHashCheck[p].Word, Sr.PlyHashCheck[p].Byte, Sr.BestMoveFrom[p],
                   Sr.BestMoveTo[p], static_cast<uint8_t>(depth), type, best);
}

// Step 6h: counting.
void CountNode(uint8_t p) {
    Sr.NodeCount += 1;
    if (p >= Sr.Horizon + 2)
        Sr.QNodeCount += 1;
    else
        Sr.QNodeCount += G.QuiescenceCheckFlag[p - 1] + G.QuiescenceCheckFlag[p - 2];
}

// Steps 3 to 7: a fresh node is entered and its move loop started.
void EnterNode(uint8_t p) {
    const bool sideA = IsSideANode(p);
    Sr.MoverKingState[p] = KingStateUnknown;
    Sr.EnteringPly = p;
    G.NullMoveFlag[p] = 0;
    Sr.LegalMovesLeft[p] = NoMoves;
    if (p == 2) CopyGameBoardToSearchBoard();
    bool illegal;
    // The make writes the castling rights, en-passant file and king squares of ply p; after a null
    // move they are the parent's, with no en-passant file.
    if (G.NullMoveFlag[p - 1] != 1) {
        const uint8_t index = static_cast<uint8_t>(G.CurrentMoveIndex[p - 1]);
        // The root's children start from the game board.
        const bool lineOnly = p > 2 && OnlyFromLineOpens(p - 1, index);
        MakeMoveFull(index, p - 1);
        illegal = lineOnly ? IsIllegalAlongFromLine(p) : IsIllegalPosition(p);
    } else {
        G.CastlingRights[p] = G.CastlingRights[p - 1];
        G.EnPassantFile[p] = NoEnPassant;
        G.KingSquareA[p] = G.KingSquareA[p - 1];
        G.KingSquareB[p] = G.KingSquareB[p - 1];
        // After a null move the mover's king stands as at the parent.
        illegal = p > 2 ? !IsMoverKingSafe(p - 1) : IsIllegalPosition(p);
    }
    // A full node's key is taken now (the key is the same whenever it is taken). Its table slots
    // were started by the parent from a guess of the key (PrefetchNextChildren), but after a null
    // move and at the root's children.
    const bool keyed = p <= Sr.Horizon;
    int32_t key = 0;
    HashCheckPair keyCheck{};
    if (keyed) {
        key = ComputeHashIndex(sideA ? 1 : 0, G.CastlingRights[p], G.EnPassantFile[p]);
        keyCheck = {HT.NodeHashCheck16, HT.NodeHashCheck8};
        Sr.PlySquareSum[p] = HT.LastKeyed.IndexSum;
    }
    assert(illegal == IsIllegalPosition(p));

    if (illegal) {
        Sr.BestScore[p] = sideA ? SearchConsts.IllegalBaseA - p : p - SearchConsts.IllegalBaseB;
        G.LastMoveIndex[p] = NoMoves;
        if (MoverInCheck(p - 1) == 0) Sr.LegalMovesLeft[p - 1] -= 1;
    } else {
        Sr.BestScore[p] = StartScore(p);
        Sr.BestMoveFrom[p] = DeadSquare;
        Sr.BestMoveTo[p] = DeadSquare;
        G.HashMove = {DeadSquare, DeadSquare};
        Sr.ExtensionEighths[p] = Sr.ExtensionEighths[p - 1];
        Sr.CheckExtensionCount[p] = Sr.CheckExtensionCount[p - 1];
        Sr.SearchBounds[p + 2] = Sr.SearchBounds[p];
        MoverInCheck(p) = 0;
        G.QuiescenceCheckFlag[p] = 0;
        G.ExtensionFlag[p] = 0;
        Sr.SnapshotPending = 1;

        if (p > Sr.Horizon) {
            EnterQuiescenceNode(p);
        } else {
            const uint8_t check = CountAttacksOnMoverKing(p);
            MoverInCheck(p) = check;
            if (check != 0) Sr.ExtensionEighths[p] += Rules.CheckCredit;
            assert(keyed);
            Sr.PlyHashIndex[p] = key;
            Sr.PlyHashCheck[p] = keyCheck;
            if (IsRepeatedNode(p)) {
                Sr.HashNoNullHint = 0;
            } else {
                Sr.HashNoNullHint = 0;
                if (!ProbeNode(p) && !ApplyChecksPly(p)) {
                    GenerateNodeMoves(p);
                    if (!sideA && p == 2) OrderRootMoves();
                    ApplyNullMove(p);
                    ApplyExtensions(p);
                    ApplyMaterialCutoff(p);
                }
            }
        }
        if (!Rules.CountAtLoopStart) CountNode(p);
    }

    Sr.EnteringPly = 0;

    // Step 7: start of the move loop.
    if (Rules.CountAtLoopStart) CountNode(p); // 1.8 counts positions found illegal too
    G.CurrentMoveIndex[p] = FreshMoveIndex;
    if (G.LastMoveIndex[p] < NoMoves) {
        G.CurrentMoveIndex[p] = 0;
        if (Sr.SnapshotPending == 1)
            CopyPlayingSquares(G.BoardSnapshots[p], G.SearchBoard); // SaveBoardAtPly(p) inline
        if (p > Sr.MaxDepthReached) {
            Sr.MaxDepthReached = p;
            if (p > SearchConsts.DeepestPly) {
                Sr.MaxDepthReached = SearchConsts.DeepestPly;
                if (Sr.Horizon > SearchConsts.DeepestPly) Sr.Horizon = SearchConsts.DeepestPly;
                G.LastMoveIndex[p] = NoMoves;
                G.CurrentMoveIndex[p] = FreshMoveIndex;
                Sr.EvalBoundUpper = Scores.StartScore;
                Sr.EvalBoundLower = -Scores.StartScore;
                Sr.BestScore[p] = EvaluatePosition();
            }
        }
    }
}

} // namespace

namespace {

// The step at ply p past the entry: true with a descent (Ply is the child's), false with a return
// to the parent (ResumePly the parent's ply) or, at the root, the end of the iteration. Inline in
// the slice's loop below, which saves the calls and the register saves of each step.
inline bool ContinueAtPly(uint8_t p) {
    const bool sideA = IsSideANode(p);

    // Step 8: the returned child's result.
    if (Sr.ChildReturned[p] == 1) {
        const int16_t best = Sr.BestScore[p];
        if (sideA ? best >= Sr.SearchBounds[p + 1] : best <= Sr.SearchBounds[p + 1]) {
            const int16_t i = G.CurrentMoveIndex[p];
            const uint8_t from = G.MoveFrom[p][i], to = G.MoveTo[p][i];
            if (G.BoardSnapshots[p][to] == EmptySquare && G.NullMoveFlag[p] != 1 &&
                Rules.ShiftKillersAlways) {
                // 1.8: the current move always takes the first slot, even when it held it already.
                const SquarePair a = G.RememberedMovesA[p], b = G.RememberedMovesB[p];
                if (a.From != b.From || a.To != b.To) G.RememberedMovesB[p] = a;
                G.RememberedMovesA[p] = {from, to};
            } else if (G.BoardSnapshots[p][to] == EmptySquare && G.NullMoveFlag[p] != 1 &&
                       (from != G.RememberedMovesA[p].From || to != G.RememberedMovesA[p].To)) {
                G.RememberedMovesB[p] = G.RememberedMovesA[p];
                G.RememberedMovesA[p] = {from, to};
            }
            G.CurrentMoveIndex[p] = G.LastMoveIndex[p];
        }
        if (p == Sr.Horizon && G.ExtensionFlag[p] == 1) Sr.Horizon = p + 1;
        G.CurrentMoveIndex[p] += 1;
        Sr.ChildReturned[p] = 0;
    }

    // Step 9: descend into the current move.
    if (G.CurrentMoveIndex[p] <= G.LastMoveIndex[p]) {
        if (p < Sr.Horizon && G.NullMoveFlag[p] != 1) PrefetchNextChildren(p);
        G.Ply = p + 1;
        return true;
    }

    // Step 11: completion.
    if ((G.NullMoveFlag[p] == 1 || G.NullMoveFlag[p] == 2) && FinishNullMovePhase(p)) {
        G.Ply = p + 1;
        return true;
    }
    if (Sr.LegalMovesLeft[p] < 0) Sr.BestScore[p] = 0;
    if (p <= Sr.Horizon && G.LastMoveIndex[p] != NoMoves) StoreNodeResult(p);
    if (Sr.Horizon != Sr.BaseHorizon) {
        Sr.Horizon = p - 1;
        if (Sr.Horizon < Sr.BaseHorizon) Sr.Horizon = Sr.BaseHorizon;
    }
    ReturnToParent(p);
    return false;
}

} // namespace

// Declared in search.h; here beside the step, so that the step stays inline in it. Each run of
// steps goes down from the resumed ply until a node returns to its parent.
void RunSearchLoop() {
    for (;;) {
        uint8_t p = Sr.ResumePly;
        G.Ply = p;
        for (;;) {
            if (G.CurrentMoveIndex[p] > G.LastMoveIndex[p]) EnterNode(p);
            if (!ContinueAtPly(p)) break;
            p = G.Ply;
        }
        Sr.SliceCounter += 1;
        if (Sr.SliceCounter > Cfg.SliceBudget) return;
    }
}

int16_t EvaluateAtNode(uint8_t p) {
    if (IsSideANode(p)) {
        Sr.EvalBoundUpper = Sr.SearchBounds[p + 1];
        Sr.EvalBoundLower = Sr.SearchBounds[p];
    } else {
        Sr.EvalBoundUpper = Sr.SearchBounds[p];
        Sr.EvalBoundLower = Sr.SearchBounds[p + 1];
    }
    return EvaluatePosition();
}

uint8_t CountAttacksOnMoverKing(uint8_t p) {
    if (Sr.EnteringPly == p) return CountMoverKingAttacks(p); // the move into p is known
    return IsSideANode(p) ? CountAttacksBySideB(G.KingSquareA[p]) : CountAttacksBySideA(G.KingSquareB[p]);
}

void ComputeNodeHash(uint8_t p) {
    Sr.PlyHashIndex[p] = ComputeHashIndex(IsSideANode(p) ? 1 : 0, G.CastlingRights[p], G.EnPassantFile[p]);
    Sr.PlyHashCheck[p] = {HT.NodeHashCheck16, HT.NodeHashCheck8};
}

bool IsRepeatedNode(uint8_t p) {
    const int32_t index = Sr.PlyHashIndex[p];
    const uint16_t word = Sr.PlyHashCheck[p].Word;
    int count = 0;
    // Game history: the positions with the same side to move since the last irreversible move.
    const int h = G.HalfMoveClock;
    for (int j = IsSideANode(p) ? h - 2 : h - 1; j >= 0; j -= 2)
        if (G.RepetitionHash[j] == index && G.RepetitionCheck[j] == word) count += 1;
    // The path from the root: the plies of the same side, walked down from p - 2 to 1 or 2.
    for (int k = p - 2; k > 0; k -= 2)
        if (Sr.PlyHashIndex[k] == index && Sr.PlyHashCheck[k].Word == word) count += 1;
    // Fifty-move rule: no pawn move and no capture since the root.
    if (G.HalfMoveClock + p > 100 && ComputeBoardPawnKey() == Sr.RootPawnKey &&
        CountBoardPieces() == Sr.RootPieceCount)
        count = 10;
    Sr.NodeRepetitions = static_cast<uint8_t>(count);
    if (count < 2) return false;
    Sr.BestScore[p] = 0;
    G.LastMoveIndex[p] = NoMoves;
    return true;
}

bool ProbeNode(uint8_t p) {
    return (IsSideANode(p) ? ProbeHashSideA() : ProbeHashSideB()) != 0;
}

void GenerateNodeMoves(uint8_t p) {
    const bool sideA = IsSideANode(p);
    const uint8_t last = sideA ? GenerateSideAMoves(p, 0) : GenerateSideBMoves(p, 0);
    G.LastMoveIndex[p] = last;
    Sr.LegalMovesLeft[p] = last;
    if (last == NoMoves) {
        if (MoverInCheck(p) == 0)
            Sr.LegalMovesLeft[p] = -1;
        else
            Sr.BestScore[p] = sideA ? p - SearchConsts.MatedBase : SearchConsts.MateWinBase - p;
    }
}

int32_t ComputeBoardPawnKey() {
    uint32_t key = 0;
    for (int row = 0; row < 8; ++row)
        for (int file = 0; file < 8; ++file) {
            const uint8_t code = G.SearchBoard[21 + 10 * row + file];
            if (code == PawnA || code == PawnB) key += PT.PieceIndexKey[code][8 * row + file];
        }
    return static_cast<int32_t>(key);
}

int32_t CountBoardPieces() {
    int32_t count = 0;
    for (int row = 0; row < 8; ++row)
        for (int file = 0; file < 8; ++file) count += PT.IsOccupied[G.SearchBoard[21 + 10 * row + file]];
    return count;
}
