/*
 * Runs the full-screen display through the plat layer and keeps its state in Display. OpenDisplay
 * hides the cursor, switches the mode, records the screen metrics, sets up DirectDraw and creates
 * the back buffer. CloseDisplay undoes these in reverse order. The DisplayOpen flag makes repeated
 * calls to either one do nothing. Tracked allocations put a BlockHeader in front of each block, so
 * that TrackedBytes holds the sum of live sizes for ReportUnfreedMemory. While a message box is
 * open, the full-screen window is minimised.
 */
#include "graphics/display.h"

#include <cstdlib>

DisplayState Display;

namespace {
// Each tracked block carries its size in front of it, so that allocation and release count the same.
struct BlockHeader {
    int32_t Size;
    int32_t Spare[3]; // keeps the pixels 16-byte aligned
};
// Steps back one header from the pointer the caller holds. This only works for blocks that came
// from AllocTracked.
BlockHeader* HeaderOf(const void* block) {
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                          sizeof(BlockHeader));
}
} // namespace

void InitDisplayUnit() {
    Display.PumpHook = nullptr;
    Display.DisplayModeChanged = 0;
    // Without MMX the program stops here with the fatal box.
    if (!plat::HasMmx()) ShowFatalErrorBox(ErrorCaption, DisplayErrorText);
    // The allocator returns no block when it cannot satisfy a request; AllocTracked checks for that.
}

void OpenDisplay(int32_t width, int32_t height) {
    if (Display.DisplayOpen) return;
    SetCursorVisible(0);
    BusyWait(100);
    SetDisplayMode(width, height, 16);
    BusyWait(200);
    SetScreenMetrics(width, height);
    plat::GetDefaultDirectDraw(Display.MainWindow, width, height);
    BusyWait(200);
    SetCursorVisible(0);
    Display.DisplayOpen = 1;
    // The back buffer is sized from the metrics set above, so SetScreenMetrics must run before
    // this call.
    CreateSurface(Display.BackBuffer, Display.DisplayWidth, Display.DisplayHeight, 1);
}

void CloseDisplay() {
    if (!Display.DisplayOpen) return;
    FreeSurface(Display.BackBuffer);
    BusyWait(100);
    plat::CloseDirectDraw();
    BusyWait(200);
    RestoreDisplayMode();
    BusyWait(200);
    // The cursor is shown again only after the display is marked closed.
    Display.DisplayOpen = 0;
    SetCursorVisible(1);
}

void BlitToScreen(const uint16_t* pixels) {
    plat::DirectDrawBlit(pixels);
}

void FlipBackBuffer() {
    BlitToScreen(Display.BackBuffer.Pixels);
}

void SetDisplayMode(int32_t width, int32_t height, int32_t bits) {
    // Only a mode that matches is switched to, and only then is the change recorded for the restore.
    uint8_t found = 0;
    // Walks the mode list until the platform refuses an index. A matching mode stays in
    // ModeRecord, which is then passed to ChangeDisplaySettings. With no match the mode is left as
    // it is, and RestoreDisplayMode later does nothing.
    for (uint32_t index = 0; index <= 65535; index++) {
        if (!plat::EnumDisplaySettings(index, Display.ModeRecord)) break;
        const plat::DevMode& m = Display.ModeRecord;
        if (int64_t(m.PelsWidth) == width && int64_t(m.PelsHeight) == height &&
            int64_t(m.BitsPerPel) == bits) {
            found = 1;
            break;
        }
    }
    Display.DisplayModeChanged = found;
    if (found) plat::ChangeDisplaySettings(&Display.ModeRecord, 0);
}

void RestoreDisplayMode() {
    if (Display.DisplayModeChanged == 1) plat::ChangeDisplaySettings(nullptr, 0);
}

void SetScreenMetrics(int32_t width, int32_t height) {
    Display.DisplayWidth = width;
    Display.DisplayHeight = height;
    Display.DisplayMaxX = width - 1;
    Display.DisplayMaxY = height - 1;
}

void SetCursorVisible(uint8_t show) {
    if (show == 1) {
        if (Display.CursorShown == 1) {
            plat::ShowCursor(false);
            plat::ShowCursor(true);
        } else {
            plat::ShowCursor(true);
        }
        // The recorded state follows the request whichever branch ran.
        Display.CursorShown = 1;
    } else {
        if (Display.CursorShown == 0) {
            plat::ShowCursor(true);
            plat::ShowCursor(false);
        } else {
            plat::ShowCursor(false);
        }
        Display.CursorShown = 0;
    }
}

void SetWindowRestored(uint8_t restore) {
    plat::WindowPlacement placement;
    placement.Length = 44;
    placement.Flags = 0;
    placement.ShowCmd = restore == 1 ? plat::SW_RESTORE : plat::SW_MINIMIZE;
    placement.MinPosition = {0, 0};
    placement.MaxPosition = {0, 0};
    // The restored position covers the whole display, from (0, 0) to (DisplayMaxX, DisplayMaxY).
    placement.NormalPosition = {0, 0, Display.DisplayMaxX, Display.DisplayMaxY};
    plat::SetWindowPlacement(Display.MainWindow, placement);
    Display.WindowActive = restore;
}

void BusyWait(uint32_t ms) {
    // Elapsed time in unsigned arithmetic, so that a wrap of the tick counter does not end the wait early.
    const uint32_t start = plat::GetTickCount();
    while (plat::GetTickCount() - start < ms) {}
}

// A negative size is fatal. On a resize, the old size is subtracted before realloc and the new
// size added afterwards. Example: resizing a 100-byte block to 160 raises TrackedBytes by 60.
void AllocTracked(void** block, int32_t size) {
    if (size < 0) ShowFatalErrorBox(ErrorCaption, DisplayErrorText);
    const size_t bytes = sizeof(BlockHeader) + size_t(size);
    if (*block == nullptr) {
        auto* header = static_cast<BlockHeader*>(std::malloc(bytes));
        if (!header) ShowFatalErrorBox(ErrorCaption, DisplayErrorText);
        header->Size = size;
        *block = header + 1;
    } else {
        Display.TrackedBytes -= GetTrackedBlockSize(*block);
        auto* header = static_cast<BlockHeader*>(std::realloc(HeaderOf(*block), bytes));
        if (!header) ShowFatalErrorBox(ErrorCaption, DisplayErrorText);
        header->Size = size;
        *block = header + 1;
    }
    Display.TrackedBytes += GetTrackedBlockSize(*block);
}

void FreeTracked(void** block) {
    // A null block does nothing.
    if (*block == nullptr) return;
    Display.TrackedBytes -= GetTrackedBlockSize(*block);
    std::free(HeaderOf(*block));
    *block = nullptr;
}

int32_t GetTrackedBlockSize(const void* block) {
    // A null block counts as size 0.
    return block ? HeaderOf(block)->Size : 0;
}

void ReportUnfreedMemory() {
    // Only a positive balance raises the warning.
    if (Display.TrackedBytes > 0) ShowWarningBox(ErrorCaption, DisplayErrorText);
}

namespace {
// The box over a minimised full-screen window, pumping once before and once after it.
void ShowBoxOverDisplay(const char* caption, const char* text, uint32_t icon) {
    // The window is minimised only while the display is open. The pump lets the window handle the
    // change before the box appears.
    if (Display.DisplayOpen) {
        SetWindowRestored(0);
        if (Display.PumpHook) Display.PumpHook();
    }
    plat::MessageBox(Display.MainWindow, text, caption,
                     plat::MB_OK | icon | plat::MB_SETFOREGROUND | plat::MB_TOPMOST);
    if (Display.DisplayOpen) {
        SetWindowRestored(1);
        if (Display.PumpHook) Display.PumpHook();
    }
}
} // namespace

void ShowWarningBox(const char* caption, const char* text) {
    // The earlier cursor state comes back after the box is closed.
    const uint8_t cursorWas = Display.CursorShown;
    SetCursorVisible(1);
    ShowBoxOverDisplay(caption, text, plat::MB_ICONINFORMATION);
    SetCursorVisible(cursorWas);
}

void ShowFatalErrorBox(const char* caption, const char* text) {
    SetCursorVisible(1);
    ShowBoxOverDisplay(caption, text, plat::MB_ICONHAND);
    // Closing the display restores the desktop mode before the process ends.
    CloseDisplay();
    // A failure, so the exit code says so.
    plat::ExitProcess(FatalExitCode);
}
