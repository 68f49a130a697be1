// The frame loop: one pass per frame, in menu mode or game mode.
#pragma once
#include <cstdint>

// One pass: the menu frame or the game frame, the latch release, and false once the loop ends.
bool RunFramePass();
void RunMenuFrame();
void RunGameFrame();

// The slice routine of the pacing: ThinkStep, or PonderStep (which plays nothing).
using SliceRoutine = uint8_t (*)();
constexpr uint8_t ChargeComputer = 0, ChargeUser = 1, ChargeNobody = 2;
// Slices paced by the strength (a burst per frame at master, one per second otherwise); a polled
// second is charged to `charge`. Returns 1 when a slice played the computer's move.
uint8_t PaceSlices(SliceRoutine slice, uint8_t charge);
// A second from PollSecondTick: charged by the turn state (0 the computer, 1 the user, 2 nobody),
// then the dials redrawn.
void ChargePolledSecond(uint8_t charge);
// The EngineSquare of a SceneSquare for the user's colour.
uint8_t SceneToEngineSquare(uint8_t scene, uint8_t playSide);
// The user's move from Game.FromSquare to Screen.PickedSquare: promotion chooser, EnterUserMove and
// what follows a legal move.
void PlayUserMove();
