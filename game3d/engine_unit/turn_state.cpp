/*
 * Turn code for the frame loop: 0 computer, 1 user, 2 force mode.
 */
#include "engine/state.h"
#include "game3d/engine_unit/accessors.h"

uint8_t GetTurnState() {
    if (G.ForceMode == 1) return 2;
    return G.BoardFlipped == 1 ? G.SideToMove : static_cast<uint8_t>(1 - G.SideToMove);
}
