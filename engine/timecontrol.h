// Clock and time-control state (hundredths of a second unless noted).
#pragma once
#include <cstdint>

// A local time of day as the clock reads it.
struct TimeOfDay {
    uint16_t Hour, Minute, Second, Hundredths;
};

struct TimeState {
    int64_t ElapsedTime;
    int64_t ClockTime;
    uint8_t ClockMode;
    int64_t MoveTimeTarget;
    int64_t FixedMoveTime;
    int64_t TimeLimit;
    int32_t MovesPerControl;
    int32_t BaseMinutes;
    int32_t IncrementSeconds;
    uint8_t DepthLimit;     // plies, 0 none
    TimeOfDay ClockStart;   // the last StartClock
    TimeOfDay ClockReading; // the last ReadClock
};

extern TimeState Tm;
