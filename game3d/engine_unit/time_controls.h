// Time controls and chess clocks: the table of controls, the chosen row, the engine's budget for
// the computer's move, the one-second tick and the clocks.
#pragma once
#include <cstdint>
#include <string>

constexpr int TimeControlRows = 20; // rows 18 and 19 are never offered
constexpr int AnalysisRow = 17;
constexpr int16_t MinCustomMinutes = 2;
constexpr int16_t MaxCustomMinutes = 546; // x 60 still fits 16 bits

struct TimeControlState {
    std::string TimeControlDisplay[TimeControlRows]; // the PGN's time-control tag
    std::string TimeControlLevel[TimeControlRows];   // the level text for ParseTimeControl
    int16_t TimeControlSeconds[TimeControlRows] = {};
    int16_t TimeControlRowIndex[TimeControlRows] = {};
    int16_t CustomMinutes = 80; // row 0

    // The chosen control.
    int32_t TimeControlIndex = 14;
    std::string CurrentTimeControlText = "600";
    std::string CurrentLevelCommand = "level 0 10 0";
    int32_t ClockInit = 600;

    // Clocks, in seconds.
    int32_t ClockSeconds = 600; // the computer's time left in the control; feeds its budget
    int32_t UserElapsed = 0;
    int32_t CompElapsed = 0;
    uint8_t LastMoveBeforeControl = 0;
    int32_t SecondReference = 0; // hundredths since midnight of the last counted second
};

extern TimeControlState TC;

// Rows 0..19 as the game offers them, row 0 from CustomMinutes.
void FillTimeControlTable();
// Row 0 anew from CustomMinutes.
void RebuildCustomRow();
// CustomMinutes += delta, kept within 2..546; row 0 rebuilt, not selected.
void ChangeCustomMinutes(int delta);
// Row r becomes the chosen control; the computer's clock starts the control afresh.
void SelectTimeControlRow(int r);

// "level M B I": moves per control, base minutes, increment; sets FixedMoveTime.
void ParseTimeControl(const std::string& text);
// The computer's budget for its coming move from its seconds left.
void ComputeMoveTime(int32_t seconds);
// 1 when the computer's next move is the last before a control.
uint8_t IsLastMoveBeforeControl();
// 1 once per second of the time of day (the first call after start gives 1).
uint8_t PollSecondTick();

void ChargeSecondToComputer();
void ChargeSecondToUser();
// After the computer's move: a move that was the last before a control refills its clock.
void RefillClockAfterComputerMove();
// A new game: both elapsed counters 0, the computer's clock full.
void ResetClocks();
