/*
 * Keeps the engine's clock in hundredths of a second on the shared Tm state and turns the time
 * commands into per-move targets and limits. The time of day comes from a replaceable source or,
 * by default, from a steady clock anchored once to local time. StartClock records ClockStart and
 * zeroes ElapsedTime. ReadClock then sets ElapsedTime from a fresh reading, and ShiftClockStart
 * moves the start on. SetClockTime, SetTimeControl, SetMoveTime and SetSearchDepth write the
 * targets and the depth limit that the search reads.
 */
#include "engine/clock.h"

#include <chrono>
#include <ctime>

#include "engine/scores.h"
#include "engine/state.h"

namespace {

TimeOfDaySource CurrentSource = nullptr;

constexpr int64_t MillisecondsPerDay = 24LL * 3600 * 1000;

struct Anchor {
    std::chrono::steady_clock::time_point Steady;
    int64_t MillisecondOfDay; // local time at the anchor
};

// Built on the first call only. The wall time and the steady time are sampled back to back. The
// local hour, minute and second, plus the wall clock's millisecond remainder, give the millisecond
// of the day at that steady instant.
const Anchor& StartAnchor() {
    static const Anchor anchor = [] {
        Anchor a;
        const auto wall = std::chrono::system_clock::now();
        a.Steady = std::chrono::steady_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
        std::tm local{};
        localtime_r(&seconds, &local);
        const int64_t millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000;
        a.MillisecondOfDay = ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + millis;
        return a;
    }();
    return anchor;
}

} // namespace

void SetTimeOfDaySource(TimeOfDaySource source) {
    CurrentSource = source;
}

TimeOfDay ReadTimeOfDay() {
    return CurrentSource ? CurrentSource() : SystemTimeOfDay();
}

TimeOfDay SystemTimeOfDay() {
    const Anchor& a = StartAnchor();
    const int64_t passed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - a.Steady)
            .count();
    // Wraps by the length of a day, so a run that passes midnight reads from 00:00 onward again.
    const int64_t ms = (a.MillisecondOfDay + passed) % MillisecondsPerDay;
    TimeOfDay t;
    t.Hour = static_cast<uint16_t>(ms / 3600000);
    t.Minute = static_cast<uint16_t>(ms / 60000 % 60);
    t.Second = static_cast<uint16_t>(ms / 1000 % 60);
    t.Hundredths = static_cast<uint16_t>(ms % 1000 / 10);
    return t;
}

uint32_t ReadTickCount() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void StartClock() {
    Tm.ClockStart = ReadTimeOfDay();
    Tm.ElapsedTime = 0;
}

void ShiftClockStart(int64_t hundredths) {
    constexpr int64_t Day = 24LL * 360000;
    const TimeOfDay& s = Tm.ClockStart;
    int64_t t = s.Hour * 360000LL + s.Minute * 6000LL + s.Second * 100LL + s.Hundredths + hundredths;
    // The double modulo keeps a negative sum in range. A start at 00:00:00.05 shifted by -10 gives
    // -5, which becomes 8639995, that is 23:59:59.95.
    t = ((t % Day) + Day) % Day;
    Tm.ClockStart.Hour = static_cast<uint16_t>(t / 360000);
    Tm.ClockStart.Minute = static_cast<uint16_t>(t / 6000 % 60);
    Tm.ClockStart.Second = static_cast<uint16_t>(t / 100 % 60);
    Tm.ClockStart.Hundredths = static_cast<uint16_t>(t % 100);
}

void ReadClock() {
    Tm.ClockReading = ReadTimeOfDay();
    const TimeOfDay& s = Tm.ClockStart;
    const TimeOfDay& r = Tm.ClockReading;
    int64_t hours = static_cast<int64_t>(r.Hour) - s.Hour;
    if (s.Hour > r.Hour) hours += 24; // midnight has passed
    // Only the hour difference is corrected. Negative minute or second differences are absorbed by
    // the weighted sum: 10:59:58.00 to 11:00:01.00 gives 360000 - 59*6000 - 57*100 = 300.
    Tm.ElapsedTime = hours * 360000 + (static_cast<int64_t>(r.Minute) - s.Minute) * 6000 +
                     (static_cast<int64_t>(r.Second) - s.Second) * 100 +
                     (static_cast<int64_t>(r.Hundredths) - s.Hundredths);
}

// The build's reserve is subtracted and the result is floored at 20. With a move count, the target
// is the clock divided by the moves left in the control, and the last move before the control gets
// all but 10 hundredths. For example, 40 moves with 35 played gives ClockTime / 5. Without a move
// count, the target is a fixed fraction plus the increment share, capped 50 below the clock.
void SetClockTime(bool hasNumber, int64_t hundredths) {
    if (hasNumber) Tm.ClockTime = hundredths;
    Tm.ClockMode = 1;
    Tm.ClockTime -= TimeRules.ClockReserve;
    if (Tm.ClockTime < 20) Tm.ClockTime = 20;
    const int32_t moves = Tm.MovesPerControl;
    if (moves > 0) {
        const int32_t played = G.MoveCountA % moves;
        Tm.MoveTimeTarget = Tm.ClockTime / (moves - played);
        if (played == moves - 1) Tm.MoveTimeTarget = Tm.ClockTime - 10;
    } else {
        Tm.MoveTimeTarget = Tm.ClockTime / TimeRules.TargetDivisor +
                            static_cast<int64_t>(Tm.IncrementSeconds) * TimeRules.IncrementFactor;
        if (Tm.MoveTimeTarget > Tm.ClockTime - 50) Tm.MoveTimeTarget = Tm.ClockTime - 50;
    }
}

// The base time is split over the control's moves, or over 150 plus the whole increment when no
// move count is set, and 10 hundredths are held back. For example, "level 40 5 0" gives 30000 / 40
// - 10 = 740.
void SetTimeControl() {
    const int64_t base = static_cast<int64_t>(Tm.BaseMinutes) * 6000;
    if (Tm.MovesPerControl > 0)
        Tm.FixedMoveTime = base / Tm.MovesPerControl;
    else
        Tm.FixedMoveTime = base / 150 + static_cast<int64_t>(Tm.IncrementSeconds) * 100;
    Tm.FixedMoveTime -= 10;
    Tm.DepthLimit = 0;
}

void SetMoveTime(int64_t seconds) {
    Tm.FixedMoveTime = seconds * 100 - 10;
    Tm.DepthLimit = 0;
}

void SetSearchDepth(int plies) {
    // A huge fixed time leaves depth as the only limit. Depth 1 is raised to 2, anything above 39
    // becomes 39, and 0 or a negative value means no limit.
    Tm.FixedMoveTime = 2120000000;
    if (plies > 0 && plies < 2) plies = 2;
    if (plies > 39) plies = 39;
    Tm.DepthLimit = static_cast<uint8_t>(plies < 0 ? 0 : plies);
}
