/*
 * Defines U; the reset renews engine, unit state and clocks together.
 */
#include "game3d/engine_unit/unit_state.h"

#include "engine/output.h"
#include "game3d/engine_unit/time_controls.h"

EngineUnitState U;

void ResetEngineUnit() {
    ResetEngineState();
    U = EngineUnitState{};
    TC = TimeControlState{};
}
