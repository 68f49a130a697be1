/*
 * Keeps a table of time controls and the clocks in whole seconds. SelectTimeControlRow copies a
 * row into TC and passes its level text to ParseTimeControl, which reads three numbers by column
 * and calls SetTimeControl. PollSecondTick reports each second of the time of day for the charge
 * functions. FillTimeControlTable has to run before a row is chosen.
 */
#include "game3d/engine_unit/time_controls.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/state.h"
#include "engine/timecontrol.h"

TimeControlState TC;

namespace {

struct TimeControlRow {
    const char* Display;
    const char* Level;
    int16_t Seconds;
};

// Rows 1..17; row 0 comes from CustomMinutes, rows 18 and 19 stay empty.
constexpr TimeControlRow FixedRows[] = {
    {"40/7200", "level 40 120 0", 7200},   {"40/5400", "level 40 90 0", 5400},
    {"40/3600", "level 40 60 0", 3600},    {"40/2400", "level 40 40 0", 2400},
    {"40/1200", "level 40 20 0", 1200},    {"40/600", "level 40 10 0", 600},
    {"40/300", "level 40 5 0", 300},       {"7200", "level 0 120 0", 7200},
    {"5400", "level 0 90 0", 5400},        {"3600", "level 0 60 0", 3600},
    {"2700", "level 0 45 0", 2700},        {"1500", "level 0 25 0", 1500},
    {"900", "level 0 15 0", 900},          {"600", "level 0 10 0", 600},
    {"300", "level 0 5 0", 300},           {"180", "level 0 3 0", 180},
    {"analysis", "level 1 2880 0", 31999},
};
// Adding a fixed row without raising AnalysisRow stops the build.
static_assert(sizeof(FixedRows) / sizeof(FixedRows[0]) == AnalysisRow);

// A column past the end of the text reads as a blank.
char ColumnOf(const std::string& text, int column) {
    return column >= 1 && column <= static_cast<int>(text.size()) ? text[column - 1] : ' ';
}

// A non-digit counts as 0 and does not end a field; only a blank does.
int DigitOf(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

struct Field {
    int32_t Value;
    int Length;
};

// Up to three characters from column k, ended by the first blank; a longer number keeps its first three.
Field ReadField(const std::string& text, int k) {
    Field f{0, 0};
    while (f.Length < 3 && ColumnOf(text, k + f.Length) != ' ') {
        f.Value = f.Value * 10 + DigitOf(ColumnOf(text, k + f.Length));
        ++f.Length;
    }
    return f;
}

} // namespace

void FillTimeControlTable() {
    for (int r = 0; r < TimeControlRows; ++r) {
        TC.TimeControlRowIndex[r] = static_cast<int16_t>(r);
        TC.TimeControlDisplay[r].clear();
        TC.TimeControlLevel[r].clear();
        TC.TimeControlSeconds[r] = 0;
    }
    // Row r takes FixedRows[r - 1]; rows 18 and 19 keep the cleared values from the first loop.
    for (int r = 1; r <= AnalysisRow; ++r) {
        const TimeControlRow& row = FixedRows[r - 1];
        TC.TimeControlDisplay[r] = row.Display;
        TC.TimeControlLevel[r] = row.Level;
        TC.TimeControlSeconds[r] = row.Seconds;
    }
    RebuildCustomRow();
}

void RebuildCustomRow() {
    // Example: the default 80 minutes gives 4800 seconds, the display "4800" and the level "level
    // 0 80 0".
    const int32_t seconds = static_cast<int32_t>(TC.CustomMinutes) * 60;
    TC.TimeControlDisplay[0] = std::to_string(seconds);
    TC.TimeControlLevel[0] = "level 0 " + std::to_string(TC.CustomMinutes) + " 0";
    TC.TimeControlSeconds[0] = static_cast<int16_t>(seconds);
}

void ChangeCustomMinutes(int delta) {
    // Below 2 minutes the computer would have no time; above 546 the seconds overflow 16 bits.
    const int64_t minutes =
        std::clamp(static_cast<int64_t>(TC.CustomMinutes) + delta, static_cast<int64_t>(MinCustomMinutes),
                   static_cast<int64_t>(MaxCustomMinutes));
    // The sum is formed in 64 bits, so no delta wraps before the clamp.
    TC.CustomMinutes = static_cast<int16_t>(minutes);
    RebuildCustomRow();
}

void SelectTimeControlRow(int r) {
    // An out-of-range row leaves the chosen control unchanged.
    if (r < 0 || r > AnalysisRow) return;
    TC.TimeControlIndex = TC.TimeControlRowIndex[r];
    TC.CurrentTimeControlText = TC.TimeControlDisplay[r];
    TC.CurrentLevelCommand = TC.TimeControlLevel[r];
    TC.ClockInit = TC.TimeControlSeconds[r];
    TC.ClockSeconds = TC.ClockInit;
    ParseTimeControl(TC.CurrentLevelCommand);
}

void ParseTimeControl(const std::string& text) {
    // "level " fills columns 1..6; each number follows the previous one after a single blank.
    const Field moves = ReadField(text, 7);
    int length = moves.Length;
    const Field base = ReadField(text, length + 8);
    length += base.Length;
    const Field increment = ReadField(text, length + 9);
    Tm.MovesPerControl = moves.Value;
    Tm.BaseMinutes = base.Value;
    Tm.IncrementSeconds = increment.Value;
    SetTimeControl(); // FixedMoveTime as the console's "level"; clears DepthLimit
}

void ComputeMoveTime(int32_t seconds) {
    // Seconds become hundredths, so 600 seconds is passed as 60000.
    SetClockTime(true, static_cast<int64_t>(seconds) * 100); // the console's "time"
}

uint8_t IsLastMoveBeforeControl() {
    const int32_t moves = Tm.MovesPerControl;
    // Example: with 40 moves per control, MoveCountA 39, 79, ... gives 1; with 0 moves per control
    // it is always 0.
    return moves > 0 && G.MoveCountA % moves == moves - 1 ? 1 : 0;
}

uint8_t PollSecondTick() {
    const TimeOfDay t = ReadTimeOfDay();
    const int32_t now = t.Hour * 360000 + t.Minute * 6000 + t.Second * 100 + t.Hundredths;
    int32_t d = now - TC.SecondReference;
    // Taken absolute, so a reference later than now, as after midnight, still gives a tick.
    if (d < 0) d = -d;
    if (d <= 99) return 0;
    d -= 100;
    if (d > 99) d = 0; // a long pause or midnight: one tick, then count from now
    // Example: reference 1000, now 1150: d 150 becomes 50, and the new reference 1100 keeps the 50
    // hundredths already into the next second.
    TC.SecondReference = now - d;
    return 1;
}

void ChargeSecondToComputer() {
    TC.CompElapsed += 1;
    TC.ClockSeconds -= 1;
}

void ChargeSecondToUser() {
    TC.UserElapsed += 1;
}

void RefillClockAfterComputerMove() {
    // The flag is the one PaceSlices stored before the slice that played the move.
    if (TC.LastMoveBeforeControl == 1) TC.ClockSeconds = TC.ClockInit;
}

void ResetClocks() {
    TC.UserElapsed = 0;
    TC.CompElapsed = 0;
    TC.ClockSeconds = TC.ClockInit;
}
