// Display unit: display mode, the DirectDraw helper, tracked pixel memory, cursor, busy waits and
// the program's message boxes. It also holds the shared state of the program's one window.
#pragma once
#include <cstdint>

#include "graphics/surface.h"
#include "platform/platform.h"

constexpr const char* WindowClassName = "Tarvenox3D";
constexpr const char* ErrorCaption = "Error occured";
constexpr const char* DisplayErrorText = "View readme.txt for help";

struct DisplayState {
    // The window, filled in by the window unit and OpenScreen.
    plat::Handle MainWindow = 0;
    uint8_t WindowCreated = 0; // 1 between WM_CREATE and WM_DESTROY
    uint8_t WindowActive = 1;  // 1 while the window is not minimised

    void (*PumpHook)() = nullptr; // pumps the window's messages; set by InitWindowUnit
    uint8_t DisplayOpen = 0;
    uint8_t DisplayModeChanged = 0; // 1 only when a matching mode was found and switched to
    plat::DevMode ModeRecord;
    int32_t DisplayWidth = 0, DisplayHeight = 0, DisplayMaxX = -1, DisplayMaxY = -1;
    Surface BackBuffer;
    uint8_t CursorShown = 1;
    int32_t TrackedBytes = 0; // sum of the sizes of the live tracked blocks
};
extern DisplayState Display;

void InitDisplayUnit();
void OpenDisplay(int32_t width, int32_t height);
void CloseDisplay();
void BlitToScreen(const uint16_t* pixels);
void FlipBackBuffer();
void SetDisplayMode(int32_t width, int32_t height, int32_t bits);
void RestoreDisplayMode();
void SetScreenMetrics(int32_t width, int32_t height);
void SetCursorVisible(uint8_t show);
void SetWindowRestored(uint8_t restore);
void BusyWait(uint32_t ms);

// Counted blocks: *block none allocates, otherwise resizes (contents kept). A refused request is fatal.
void AllocTracked(void** block, int32_t size);
void FreeTracked(void** block);
int32_t GetTrackedBlockSize(const void* block);
void ReportUnfreedMemory();

void ShowWarningBox(const char* caption, const char* text);
// Stop box, closes the display and ends the program with a failure exit code.
[[noreturn]] void ShowFatalErrorBox(const char* caption, const char* text);

// The exit code of the fatal path.
constexpr int FatalExitCode = 1;
