/*
 * Opens and closes the program's screen, and polls the keys and the mouse through the plat layer.
 * OpenScreen sizes the display and FrameSurface from Screen.ScreenWidth and ScreenHeight, so those
 * values must be set before it runs. CloseScreen undoes the set-up in roughly reverse order.
 * PresentFrame is the once-per-frame step that shows the frame and then collects input for the
 * next one.
 */
#include "graphics/screen.h"

#include "graphics/display.h"
#include "graphics/surface.h"
#include "graphics/window.h"

void OpenScreen() {
    RegisterWindowClass(1);
    Display.MainWindow = CreateMainWindow(WindowTitle, 1);
    WaitForWindowCreated();
    OpenDisplay(Screen.ScreenWidth, Screen.ScreenHeight);
    FlipBackBuffer();
    CreateSurface(Screen.FrameSurface, Screen.ScreenWidth, Screen.ScreenHeight, 1);
    SetCursorVisible(1);
}

void CloseScreen() {
    SetCursorVisible(1);
    FreeSurface(Screen.FrameSurface);
    CloseDisplay();
    ReportUnfreedMemory();
    DestroyMainWindow();
}

void PresentFrame() {
    BlitToScreen(Screen.FrameSurface.Pixels);
    PumpMessages();
    WaitWhileInactive();
    FlushKeys();
    plat::DeliverScriptedInput(); // scripted input lands between this frame and the next
}

void FlushKeys() {
    // Each read clears that code's pressed-since-last-query latch. A key pressed before the flush
    // is therefore reported in the next frame only if it is still held then.
    for (int code = 0; code <= 255; code++) plat::GetAsyncKeyState(code);
}

void ReadMouse() {
    plat::Point p;
    plat::GetCursorPos(p);
    Screen.MouseX = p.X;
    Screen.MouseY = p.Y;
}

namespace {
uint8_t KeyTest(int code) {
    // Any non-zero state counts, either the held bit or the latched press. The query also clears
    // the latch.
    return plat::GetAsyncKeyState(code) != 0 ? 1 : 0;
}
} // namespace

uint8_t IsEscapePressed() {
    return KeyTest(plat::VK_ESCAPE);
}
uint8_t IsArrowLeftPressed() {
    return KeyTest(plat::VK_LEFT);
}
uint8_t IsArrowUpPressed() {
    return KeyTest(plat::VK_UP);
}
uint8_t IsArrowRightPressed() {
    return KeyTest(plat::VK_RIGHT);
}
uint8_t IsArrowDownPressed() {
    return KeyTest(plat::VK_DOWN);
}
uint8_t IsSpacePressed() {
    return KeyTest(plat::VK_SPACE);
}
uint8_t IsLeftButtonPressed() {
    return KeyTest(plat::VK_LBUTTON);
}
uint8_t IsRightButtonPressed() {
    return KeyTest(plat::VK_RBUTTON);
}
