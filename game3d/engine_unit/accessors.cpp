/*
 * Thin getters and setters over fields of U, Sr and G; squares are mapped to a 10-wide mailbox,
 * and the check flags come from saved copies while pondering.
 */
#include "game3d/engine_unit/accessors.h"

#include "engine/game_move.h"
#include "engine/search_state.h"
#include "engine/state.h"
#include "game3d/engine_unit/unit_state.h"

namespace {

// Each row of 8 spans 10 cells starting at 21: s 0 gives 21, s 9 gives 32, s 63 gives 98.
inline int MailboxOf(uint8_t s) {
    return 21 + 10 * (s / 8) + s % 8;
}

} // namespace

void GetThinkingLine(std::string& text) {
    text = U.ThinkingLine;
}

int32_t GetCompletedDepth() {
    return Sr.IterationDepth - 1;
}

void FormatScore(std::string& text) {
    text = KibitzScoreText(Sr.RootScore);
}

uint32_t GetNodeCount() {
    return static_cast<uint32_t>(Sr.NodeCount);
}

int16_t GetHalfMoveCount() {
    return G.HalfMoveCount;
}

void GetMoveText(std::string& text, int16_t i) {
    // Texts exist only for recorded half-moves; the slot of the next one is empty.
    if (i >= 0 && i < G.HalfMoveCount && i < MoveTextCount)
        text = U.MoveTextList[i];
    else
        text.clear();
}

uint8_t GetSquare(uint8_t s) {
    return G.GameBoard[MailboxOf(s)];
}

void SetSquare(uint8_t s, uint8_t piece) {
    G.GameBoard[MailboxOf(s)] = piece;
}

void GetStatusText(std::string& text) {
    text = U.StatusText;
}

// While pondering, G's flags describe the position after the assumed reply, so the copies are read
// instead; when both flags are 1, the result is 1.
uint8_t GetCheckState() {
    const uint8_t checkA = U.PonderActive == 1 ? U.InCheckCopy[0] : G.InCheckA[0];
    const uint8_t checkB = U.PonderActive == 1 ? U.InCheckCopy[1] : G.InCheckB[0];
    if (checkA == 1) return 1;
    if (checkB == 1) return 2;
    return 0;
}

uint8_t GetLastCaptured() {
    return U.LastCaptured;
}

uint8_t GetVidFlag() {
    return U.VidFlag;
}
