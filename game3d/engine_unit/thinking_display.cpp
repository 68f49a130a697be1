#include "game3d/engine_unit/thinking_display.h"

#include <cstring>

#include "engine/log.h"
#include "engine/notation.h"
#include "engine/search_state.h"
#include "engine/state.h"
#include "engine/thinking.h"
#include "game3d/engine_unit/unit_state.h"

namespace {

constexpr int ReplyScoreLimit = 29995; // a mate score gives no reply to ponder on

// "n-m" and the algebraic text of the root move searched, when its index lies in the root list.
// SearchBoard must hold the game position.
void ComposeRootProgress(std::string& text) {
    const int i = G.CurrentMoveIndex[1], m = G.LastMoveIndex[1];
    if (m == NoMoves || i < 0 || i >= NoMoves || i >= m + 1) return;
    text.clear();
    text += std::to_string(i + 1);
    text += '-';
    text += std::to_string(m + 1);
    text += ' ';
    text += MoveToAlgebraic(G.MoveFrom[1][i], G.MoveTo[1][i], G.MovePromotion[1][i]);
}

} // namespace

void GetRootProgressText(std::string& text) {
    const bool computerToMove = G.SideToMove != G.BoardFlipped;
    if (computerToMove || U.PonderActive == 1) {
        U.RootProgressText = "1-1";
        // The suspended search finds its board unchanged.
        std::memcpy(G.BackupBoard, G.SearchBoard, 120);
        std::memcpy(G.SearchBoard, G.GameBoard, 120);
        ComposeRootProgress(U.RootProgressText);
        std::memcpy(G.SearchBoard, G.BackupBoard, 120);
    }
    text = U.RootProgressText;
}

void ShowThinkingLine() {
    U.ExpectedReply = {0, 0};
    U.PonderDepth = Sr.IterationDepth;
    U.PonderScore = Sr.RootScore;
    if (Sr.FoundInBook) return;

    // While pondering the line starts with the assumed reply.
    U.DisplayLine.clear();
    if (U.PonderActive == 1) {
        U.DisplayLine = U.PonderMoveText;
        U.DisplayLine += " p= ";
    }
    U.ThinkingLine = U.DisplayLine;

    U.RootProgressText.clear();
    uint8_t kept[BoardSize];
    std::memcpy(kept, G.SearchBoard, BoardSize);
    std::memcpy(G.SearchBoard, G.GameBoard, BoardSize);
    ComposeRootProgress(U.RootProgressText);
    std::memcpy(G.SearchBoard, kept, BoardSize);

    U.LogLine.clear();
    ThinkingLineStyle style;
    style.GameMarks = true;
    style.AfterNodes = U.DisplayLine;
    ThinkingLineReply reply;
    ComposeThinkingLine(U.LogLine, &U.ThinkingLine, style, reply);

    const int score = Sr.RootScore;
    if (reply.Found && !reply.Marked && -ReplyScoreLimit < score && score < ReplyScoreLimit) {
        U.ExpectedReply = reply.Move;
        U.ExpectedReplyText = reply.Text.substr(0, MoveTextLimit);
    }
    WriteLog(U.LogLine);
}
