// Window unit: the program's one borderless window and its message pump.
#pragma once
#include <cstdint>

#include "platform/platform.h"

// "View readme.txt for help" + CR + blank.
constexpr const char* WindowFatalText = "View readme.txt for help\r ";
// "View readme.txt for help " + two CRs + "Non-fatal and can continue".
constexpr const char* WindowWarningText = "View readme.txt for help \r\rNon-fatal and can continue";
constexpr const char* WindowTitle = "Tarvenox3D 2.4";

struct WindowState {
    plat::WindowClass ClassRecord;
    plat::Handle WindowDC = 0; // held from creation until WM_DESTROY
    // Set when the window was destroyed (closed from the desktop or at shut-down); the frame loop
    // turns it into its quit mode.
    uint8_t QuitRequested = 0;
};
extern WindowState Window;

void InitWindowUnit();
void RegisterWindowClass(uint8_t windowMode);
plat::Handle CreateMainWindow(const char* title, uint8_t windowMode);
void WaitForWindowCreated();
void PumpMessages();
void WaitWhileInactive();
void DestroyMainWindow();
int32_t MainWindowProc(plat::Handle window, uint32_t message, uint32_t wParam, int32_t lParam);
