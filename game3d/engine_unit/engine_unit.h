// The engine as the game program uses it: everything the rest of the program knows of the engine.
#pragma once
#include "game3d/engine_unit/accessors.h"
#include "game3d/engine_unit/init.h"
#include "game3d/engine_unit/new_game.h"
#include "game3d/engine_unit/pgn_log.h"
#include "game3d/engine_unit/think.h"
#include "game3d/engine_unit/thinking_display.h"
#include "game3d/engine_unit/time_controls.h"
#include "game3d/engine_unit/unit_state.h"
