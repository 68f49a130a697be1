// The engine's clock in hundredths of a second, and the arithmetic of the time commands.
#pragma once
#include <cstdint>

#include "engine/timecontrol.h"

// Where the clock takes the time of day from; a test puts its own function here.
using TimeOfDaySource = TimeOfDay (*)();
// nullptr restores the system clock.
void SetTimeOfDaySource(TimeOfDaySource source);
TimeOfDay ReadTimeOfDay();
// The system clock: a monotonic count anchored to the local time at its first reading, so that
// a change of the wall clock (daylight saving) neither stalls nor rushes the engine.
TimeOfDay SystemTimeOfDay();
// Milliseconds of a monotonic counter; only seeds the random generator.
uint32_t ReadTickCount();

void StartClock();
// Moves the start of the timed move on by `hundredths` (wrapping at midnight), so that time spent
// away from the game (in the menu) does not count for the move.
void ShiftClockStart(int64_t hundredths);
// Sets ElapsedTime from the time since the last StartClock; midnight wraps once.
void ReadClock();

// "time": hasNumber is false when the command carried none (the old ClockTime is used again).
void SetClockTime(bool hasNumber, int64_t hundredths);
// "level", once MovesPerControl, BaseMinutes and IncrementSeconds are stored.
void SetTimeControl();
// "st" with its number in seconds.
void SetMoveTime(int64_t seconds);
// "sd" with its number (0 = no limit).
void SetSearchDepth(int plies);
