/*
 * Builds and prints the thinking line: depth, score, elapsed time and node count in padded
 * columns, then the best root move and the expected continuation, both played on the search board
 * at scratch ply 58. The continuation is read from the transposition table one position at a time,
 * each move checked for pseudo-legality before it is made. It stops on a table miss, a repeated
 * position, the mate or fail limit, or the length limit. The search board is copied to BackupBoard
 * first and copied back at the end, and Ply is restored, so the line can be composed while a
 * search is under way.
 */
#include "engine/thinking.h"

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/builds.h"
#include "engine/clock.h"
#include "engine/hash.h"
#include "engine/log.h"
#include "engine/makemove.h"
#include "engine/node.h"
#include "engine/notation.h"
#include "engine/scores.h"
#include "engine/search_margins.h"
#include "engine/search_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/timecontrol.h"

#include <cstdio>

namespace {

// Scratch plies: the line is played out at 58, MakeMoveFull leaves the next state at 59.
constexpr uint8_t LinePly = 58;
constexpr int MaxLineChars = 230; // the walk stops once the line is longer
constexpr int TextLimit = 255;
constexpr int PathSize = 64; // positions of one line; the walk stops at IterationDepth + 14

// Pads only: text longer than `width` is kept whole and pushes later columns right.
void AppendColumn(std::string& line, const std::string& text, size_t width) {
    line += text;
    if (text.size() < width) line.append(width - text.size(), ' ');
}

// MakeMoveFull at LinePly writes the new castling and en-passant state to LinePly + 1; copying it
// back lets every move of the line be made at the same ply.
void CarryStateToLinePly() {
    G.CastlingRights[LinePly] = G.CastlingRights[LinePly + 1];
    G.EnPassantFile[LinePly] = G.EnPassantFile[LinePly + 1];
}

// Appends the expected continuation from the table, from position 2 on, until `limit`, to the line
// and the display (when there is one).
void AppendExpectedLine(std::string& line, std::string* display, int limit, bool marked,
                        ThinkingLineReply& reply) {
    const TranspositionEntry* tt = HT.TranspositionTable;
    const int32_t n = HT.HashEntryCount;
    // The guard also keeps n / 4 above zero for the second probe's modulus.
    if (tt == nullptr || n < 4) return;
    int32_t pathHash[PathSize];
    uint16_t pathCheck[PathSize];
    // Entry 1 is the position after the root move, so repetitions within the line can be compared
    // against it.
    pathHash[1] = ComputeHashIndex(1, G.CastlingRights[LinePly], G.EnPassantFile[LinePly]);
    pathCheck[1] = HT.NodeHashCheck16;

    for (int k = 2; k < PathSize;) {
        const bool sideA = k % 2 == 1;
        const int32_t h =
            ComputeHashIndex(sideA ? 1 : 0, G.CastlingRights[LinePly], G.EnPassantFile[LinePly]);
        const uint16_t check = HT.NodeHashCheck16;
        int32_t slot = h;
        // Second probe when the first slot's check word differs, e.g. n = 1024, h = 700: 700 % 256
        // = 188, slot 836.
        if (tt[slot].CheckWord != check) slot = n - h % (n / 4);
        if (tt[slot].CheckWord != check || k >= limit) return;
        const uint8_t from = tt[slot].From, to = tt[slot].To;
        G.Ply = LinePly;
        if ((sideA ? IsPseudoLegalMoveSideA(from, to) : IsPseudoLegalMoveSideB(from, to)) == 0) return;
        pathHash[k] = h;
        pathCheck[k] = check;

        // Stop before a position that has occurred twice already (or a fifty-move draw).
        const uint8_t justMoved = sideA ? G.BoardFlipped : uint8_t(1 - G.BoardFlipped);
        // A position counts once for each earlier occurrence with the same hash, check word and
        // side that just moved, in the game history and in the line's own positions of the same
        // parity.
        int count = 0;
        for (int j = 0; j < G.HalfMoveClock; ++j)
            if (G.RepetitionHash[j] == h && G.RepetitionCheck[j] == check && G.RepetitionSide[j] == justMoved)
                ++count;
        for (int j = 1; j < k; ++j)
            if (j % 2 == k % 2 && pathHash[j] == h && pathCheck[j] == check) ++count;
        // Past 100 half-moves, e.g. clock 95 and k = 6, the walk stops only if the pawn key and
        // piece count still equal the root's, since then no capture or pawn move has reset the
        // clock.
        if (G.HalfMoveClock + k > 100 && ComputeBoardPawnKey() == Sr.RootPawnKey &&
            CountBoardPieces() == Sr.RootPieceCount)
            count = 10;
        if (count > 1) return;

        const std::string text = MoveToAlgebraic(from, to, QueenA);
        line += ' ';
        line += text;
        if (display) {
            *display += ' ';
            *display += text;
        }
        // k == 2 is the reply expected after the best move; it becomes the hint and the reply
        // record.
        if (k == 2) {
            G.HintText = MoveToCoordinates(from, to);
            reply.Found = true;
            reply.Move = {from, to};
            reply.Text = text;
        }
        G.MoveFrom[LinePly][0] = from;
        G.MoveTo[LinePly][0] = to;
        // Promotions along the line are always to a queen.
        G.MovePromotion[LinePly][0] = sideA ? QueenA : QueenB;
        MakeMoveFull(0, LinePly);
        if (IsSideAKingAttacked() == 1 || IsSideBKingAttacked() == 1) {
            line += '+';
            if (display) *display += '+';
        }
        CarryStateToLinePly();

        ++k;
        // After a fail mark the line is shown only up to the iteration depth.
        if (marked && k > Sr.IterationDepth) return;
        if (int(line.size()) > MaxLineChars) return;
        if (k > Sr.IterationDepth + 14) return;
    }
}

} // namespace

void WriteThinkingOutput(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ComposeThinkingLine(std::string& line, std::string* display, const ThinkingLineStyle& style,
                         ThinkingLineReply& reply) {
    reply.Found = false;
    reply.Marked = false;
    const uint8_t keptPly = G.Ply;
    CopyPlayingSquares(G.BackupBoard, G.SearchBoard);
    CopyGameBoardToSearchBoard();
    G.CastlingRights[LinePly] = G.CastlingRights[0];
    G.EnPassantFile[LinePly] = G.EnPassantFile[0];

    // Columns: depth, score, time, nodes.
    const int depth = Sr.IterationDepth - Rules.ThinkingDepthOffset;
    line += std::to_string(depth);
    line += depth < 10 ? "   " : "  ";
    // A root score of -1 is shown as 0.
    int shown = Sr.RootScore == -1 ? 0 : Sr.RootScore;
    // Contempt is removed only from scores inside the band around zero.
    if (Cfg.Contempt != 0 && shown > -Margins.ThinkingContemptBand && shown < Margins.ThinkingContemptBand)
        shown -= Cfg.Contempt;
    AppendColumn(line, std::to_string(shown), Rules.ThinkingScoreWidth);
    AppendColumn(line, std::to_string(Tm.ElapsedTime), 9);
    AppendColumn(line, std::to_string(Sr.NodeCount), 11);
    line += style.AfterNodes;

    // The best root move, played out at the line's scratch ply.
    const uint8_t best = Sr.RootBestIndex;
    const uint8_t from = G.MoveFrom[1][best], to = G.MoveTo[1][best], promotion = G.MovePromotion[1][best];
    const std::string text = MoveToAlgebraic(from, to, promotion);
    line += text;
    if (display) *display += text;
    G.MoveFrom[LinePly][0] = from;
    G.MoveTo[LinePly][0] = to;
    G.MovePromotion[LinePly][0] = promotion;
    MakeMoveFull(0, LinePly);
    // After the root move only side B's king is tested for the check mark.
    if (IsSideBKingAttacked() == 1) {
        line += '+';
        if (display) *display += '+';
    }
    CarryStateToLinePly();

    // A failing window, or else a forced mate with its number of moves.
    const int score = Sr.RootScore;
    bool marked = false;
    // A score outside both window bounds gets both marks.
    if (Sr.RootWindowHigh <= score) {
        line += " < + >";
        if (display) *display += " =+=";
        marked = true;
    }
    if (Sr.RootWindowLow >= score) {
        line += " < - >";
        if (display) *display += " =-=";
        marked = true;
    }
    // Without a mate score the walk may reach 14 plies past the iteration depth.
    int limit = Sr.IterationDepth + 14;
    const int window = Rules.ThinkingMateLimit, band = Scores.MateBand, base = Rules.ThinkingMateBase;
    if (!marked) {
        int m = -1;
        if (-window < score && score < -band) {
            // Losing mate: m = (score + base) / 2 moves and 2m + 1 plies, one more than a winning
            // mate of the same length.
            m = (score + base) / 2;
            limit = 2 * m + 1;
        } else if (band < score && score < window) {
            // Winning mate: if base - score = 7, m = 3 and the line is cut at 6 plies.
            m = (base - score) / 2;
            limit = 2 * m;
        }
        if (m >= 0) {
            const std::string moves = std::to_string(m);
            if (style.GameMarks) {
                line += " <Mate in ";
                line += moves;
                line += '>';
            } else {
                line += " <M";
                line += moves;
                line += '>';
            }
            if (display) {
                *display += " =mate in ";
                *display += moves;
                *display += '=';
            }
        }
    }
    reply.Marked = marked;

    AppendExpectedLine(line, display, limit, marked, reply);

    // Cut after the walk, so a long continuation can be truncated mid-move.
    if (line.size() > size_t(TextLimit)) line.resize(TextLimit);
    if (display && display->size() > size_t(TextLimit)) display->resize(TextLimit);

    // Restores the board saved on entry, undoing the root move and all moves of the line.
    CopyPlayingSquares(G.SearchBoard, G.BackupBoard);
    G.Ply = keptPly;
}

void PrintThinkingLine() {
    ReadClock();
    // The clock is still read, but a book move prints no line.
    if (Sr.FoundInBook) return;

    std::string line;
    ThinkingLineReply reply;
    ComposeThinkingLine(line, nullptr, ThinkingLineStyle{}, reply);
    WriteThinkingOutput(line);
    WriteLog(line);
    // A line of 32 characters or fewer leaves the kibitz text empty.
    Sr.KibitzPv = line.size() > 32 ? line.substr(31) : std::string(); // from the 32nd character on
    Sr.KibitzDepth = uint8_t(Sr.IterationDepth - Rules.ThinkingDepthOffset);
}
