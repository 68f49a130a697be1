/*
 * Runs the program's single window through the plat layer's message model. The order is: register
 * the class, create the window, wait for its creation notice, then pump messages every frame.
 * MainWindowProc keeps Display.WindowCreated and Display.WindowActive current, and
 * WaitForWindowCreated, WaitWhileInactive and DestroyMainWindow poll those flags. The window's
 * device context is held in WindowDC from creation until WM_DESTROY releases it.
 */
#include "graphics/window.h"

#include "graphics/display.h"

WindowState Window;

void InitWindowUnit() {
    // The display unit pumps messages through this unit's pump.
    Display.PumpHook = PumpMessages;
}

void RegisterWindowClass(uint8_t windowMode) {
    plat::WindowClass& wc = Window.ClassRecord;
    wc.Style = plat::CS_BYTEALIGNWINDOW;
    wc.Proc = MainWindowProc;
    wc.ClassExtra = 0;
    wc.WindowExtra = 0;
    wc.Instance = plat::GetInstance();
    wc.Icon = plat::LoadIcon(0, plat::IDI_APPLICATION);
    wc.Cursor = plat::LoadCursor(0, plat::IDC_ARROW);
    wc.Background = plat::GetStockObject(plat::BLACK_BRUSH);
    wc.MenuName = nullptr;
    wc.ClassName = WindowClassName;
    // A missing icon only warns. A failed class registration is fatal.
    if (wc.Icon == 0) ShowWarningBox(ErrorCaption, WindowWarningText);
    if (plat::RegisterClass(wc) == 0) ShowFatalErrorBox(ErrorCaption, WindowFatalText);
}

plat::Handle CreateMainWindow(const char* title, uint8_t windowMode) {
    // Window mode 2 keeps the window above all others.
    const uint32_t exStyle = windowMode == 2 ? plat::WS_EX_TOPMOST : 0;
    plat::Handle window = plat::CreateWindow(
        exStyle, WindowClassName, title, plat::WS_POPUP | plat::WS_VISIBLE | plat::WS_SYSMENU, 0, 0,
        plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, 0, 0, plat::GetInstance(), nullptr);
    if (window == 0) ShowFatalErrorBox(ErrorCaption, WindowFatalText);
    plat::ShowWindow(window, plat::SW_SHOWNORMAL);
    if (!plat::UpdateWindow(window)) ShowFatalErrorBox(ErrorCaption, WindowFatalText);
    Window.WindowDC = plat::GetDC(window);
    if (Window.WindowDC == 0) ShowFatalErrorBox(ErrorCaption, WindowFatalText);
    plat::DrawIcon(Window.WindowDC, 0, 0, Window.ClassRecord.Icon);
    return window;
}

void WaitForWindowCreated() {
    int count = 0;
    // Gives up after 255 pumps. The plat layer sends WM_CREATE during CreateWindow, so the loop
    // normally ends at once.
    while (!Display.WindowCreated && count < 255) {
        PumpMessages();
        count++;
    }
    if (!Display.WindowCreated) ShowFatalErrorBox(ErrorCaption, WindowFatalText);
    BusyWait(500);
}

void PumpMessages() {
    plat::Msg msg;
    while (plat::PeekMessage(msg, 0, 0, 0, plat::PM_REMOVE)) {
        // The quit message has already been removed. Messages behind it stay queued for the next
        // pump.
        if (msg.Message == plat::WM_QUIT) break;
        plat::TranslateMessage(msg);
        plat::DispatchMessage(msg);
    }
}

void WaitWhileInactive() {
    while (Display.WindowActive == 0 && Display.WindowCreated != 0) PumpMessages();
}

void DestroyMainWindow() {
    // Once the window is gone this returns at once, so a second call does nothing.
    if (!Display.WindowCreated) return;
    plat::DestroyWindow(Display.MainWindow);
    PumpMessages();
}

int32_t MainWindowProc(plat::Handle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case plat::WM_CREATE: Display.WindowCreated = 1; return 0;
    case plat::WM_DESTROY:
        Display.WindowCreated = 0;
        if (!plat::ReleaseDC(Display.MainWindow, Window.WindowDC))
            ShowFatalErrorBox(ErrorCaption, WindowFatalText);
        Window.WindowDC = 0;
        plat::PostQuitMessage(0);
        // Without a window the program cannot go on; the frame loop ends on this.
        Window.QuitRequested = 1;
        return 0;
    // Only the high word of wParam is read: 0 makes the window active and anything else inactive,
    // e.g. 0x10000 gives 0.
    case plat::WM_ACTIVATE: Display.WindowActive = (wParam >> 16) == 0 ? 1 : 0; return 0;
    default: return plat::DefWindowProc(window, message, wParam, lParam);
    }
}
