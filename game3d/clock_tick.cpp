#include "game3d/engine_unit/time_controls.h"
#include "game3d/frame_loop.h"
#include "graphics/clockface.h"
#include "graphics/pieces.h"

void ChargePolledSecond(uint8_t charge) {
    if (charge == ChargeComputer) ChargeSecondToComputer();
    if (charge == ChargeUser) ChargeSecondToUser();
    // The dials move also when the game is over and nobody is charged.
    DrawClockFaces(TC.UserElapsed, TC.CompElapsed, Pieces.PlaySide);
}
