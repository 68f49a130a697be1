// Our stand-in for the operating system's window, display-mode, input and message-box calls and for
// the DirectDraw helper library, on SDL2. The calls keep the meaning the game relies on; handles are
// plain numbers (0 = none).
//
// Headless mode (SetHeadless, or TARVENOX_HEADLESS=1 in the environment) runs on SDL's dummy video
// driver: presented frames are kept (and can be written to image files), input comes from a script
// or the Feed* calls, and message boxes go to standard error and to the box log.
// In any mode, TARVENOX_FRAME_DUMP (a file pattern with %u) writes every presented frame and
// TARVENOX_INPUT_SCRIPT names an input script file; both are read when the video starts.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

using Handle = uintptr_t;

// Messages.
constexpr uint32_t WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_ACTIVATE = 0x0006, WM_PAINT = 0x000F,
                   WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_SYSKEYDOWN = 0x0104, WM_SYSCOMMAND = 0x0112;
constexpr uint32_t PM_REMOVE = 1;
// Window styles and commands.
constexpr uint32_t CS_BYTEALIGNWINDOW = 0x2000;
constexpr uint32_t WS_POPUP = 0x80000000, WS_VISIBLE = 0x10000000, WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr int32_t CW_USEDEFAULT = int32_t(0x80000000);
constexpr int SW_SHOWNORMAL = 1, SW_MINIMIZE = 6, SW_RESTORE = 9;
constexpr int IDI_APPLICATION = 32512, IDC_ARROW = 32512, BLACK_BRUSH = 4;
// Message box types and answers.
constexpr uint32_t MB_OK = 0, MB_ICONHAND = 0x10, MB_ICONINFORMATION = 0x40, MB_SETFOREGROUND = 0x10000,
                   MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
// Virtual-key codes the game uses (letters and digits are their upper-case ASCII codes).
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09,
              VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
              VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;

using WindowProc = int32_t (*)(Handle window, uint32_t message, uint32_t wParam, int32_t lParam);

struct WindowClass {
    uint32_t Style = 0;
    WindowProc Proc = nullptr;
    int32_t ClassExtra = 0, WindowExtra = 0;
    Handle Instance = 0, Icon = 0, Cursor = 0, Background = 0;
    const char* MenuName = nullptr;
    const char* ClassName = nullptr;
};

struct Msg {
    Handle Window = 0;
    uint32_t Message = 0;
    uint32_t WParam = 0;
    int32_t LParam = 0;
};

struct Point {
    int32_t X = 0, Y = 0;
};
struct Rect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct WindowPlacement {
    uint32_t Length = 44, Flags = 0, ShowCmd = 0;
    Point MinPosition, MaxPosition;
    Rect NormalPosition;
};

struct DevMode {
    uint32_t PelsWidth = 0, PelsHeight = 0, BitsPerPel = 0, DisplayFrequency = 0;
};

// Window and messages. CreateWindow sends WM_CREATE to the class's procedure before it returns;
// DestroyWindow sends WM_DESTROY. Closing the window from the desktop gives WM_CLOSE, which
// DefWindowProc answers by destroying the window; minimising and restoring give WM_ACTIVATE with
// the minimised state in the high word of wParam.
Handle GetInstance();
Handle LoadIcon(Handle instance, int id);
Handle LoadCursor(Handle instance, int id);
Handle GetStockObject(int id);
uint16_t RegisterClass(const WindowClass& windowClass); // class atom, 0 on failure
Handle CreateWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style, int32_t x,
                    int32_t y, int32_t width, int32_t height, Handle parent, Handle menu, Handle instance,
                    void* param);
bool ShowWindow(Handle window, int command);
bool UpdateWindow(Handle window);
Handle GetDC(Handle window);
bool ReleaseDC(Handle window, Handle dc);
bool DrawIcon(Handle dc, int32_t x, int32_t y, Handle icon);
bool DestroyWindow(Handle window);
bool IsWindow(Handle window);
int32_t DefWindowProc(Handle window, uint32_t message, uint32_t wParam, int32_t lParam);
void PostQuitMessage(int32_t exitCode);
bool PeekMessage(Msg& msg, Handle window, uint32_t filterMin, uint32_t filterMax, uint32_t remove);
bool TranslateMessage(const Msg& msg);
int32_t DispatchMessage(const Msg& msg);
bool SetWindowPlacement(Handle window, const WindowPlacement& placement);

// Display modes: the list holds the two 16-bit modes the game looks for unless a test replaced it.
// Changing to a mode shows the window full screen at that size (SDL scales to the desktop's mode);
// no record goes back to the desktop.
bool EnumDisplaySettings(uint32_t index, DevMode& mode);
int32_t ChangeDisplaySettings(const DevMode* mode, uint32_t flags);
void SetDisplayModeList(const std::vector<DevMode>& modes);
void ResetDisplayModeList();
bool IsDisplayModeChanged(); // a mode change is in force

// The DirectDraw helper: a renderer with an RGB565 streaming texture of the frame size, no vsync.
int32_t GetDefaultDirectDraw(Handle window, int32_t width, int32_t height);
int32_t DirectDrawBlit(const uint16_t* pixels); // width x height pixels, taken over before it returns
int32_t CloseDirectDraw();

// Input. GetAsyncKeyState: bit 15 while the key is down, bit 0 when it was pressed since the previous
// query of that key (which clears that note).
int16_t GetAsyncKeyState(int virtualKey);
bool GetCursorPos(Point& point); // in frame pixels
bool SetCursorPos(int32_t x, int32_t y);
int32_t ShowCursor(bool show); // the new display counter; the cursor shows while it is >= 0

uint32_t GetTickCount(); // milliseconds, wrapping at 2^32
int32_t MessageBox(Handle window, const char* text, const char* caption, uint32_t type);
bool HasMmx();
[[noreturn]] void ExitProcess(int32_t exitCode); // ends at once, without the caller's clean-up

// ---- Headless mode and test hooks ----
void SetHeadless(bool on); // before the first window
bool IsHeadless();

struct PresentedFrame {
    int32_t Width = 0, Height = 0;
    std::vector<uint16_t> Pixels; // copy of the last blitted frame
};
const PresentedFrame& LastPresentedFrame();
uint32_t PresentedFrameCount();
// The renderer's output of the last present, converted back to RGB565; false when not available.
bool ReadRendererOutput(std::vector<uint16_t>& pixels, int32_t& width, int32_t& height);
// Writes every presented frame as a BMP file; "%u" in the pattern becomes the frame number ("" = off).
void SetFrameDumpPattern(const std::string& pattern);
bool SaveFrameBmp(const std::string& path, const uint16_t* pixels, int32_t width, int32_t height);

// Input fed from a script. Lines "<frame> <action> [arguments]", '#' starts a comment; the events of
// frame n are delivered once n frames have been presented (frame 0: at once). Actions: keydown K,
// keyup K, tap K (down and up), mouse X Y, buttondown B, buttonup B (B = 1 left, 2 right),
// minimise, restore, close. K is a virtual-key code in decimal or 0x hex, or a name: esc, space,
// left, up, right, down, return, or a single letter or digit. Returns false with a message on a bad line.
bool LoadInputScript(const std::string& text, std::string* error = nullptr);
bool LoadInputScriptFile(const std::string& path, std::string* error = nullptr);
// Delivers the scripted events of every frame presented so far. The program calls it between two
// frames (after the key flush), which is where the script's events happen.
void DeliverScriptedInput();
// Events delivered at once, through the same event path as real input.
void FeedKey(int virtualKey, bool down);
void FeedMouseMove(int32_t x, int32_t y);
void FeedButton(int virtualKey, bool down);
void FeedMinimise();
void FeedRestore();
void FeedClose();

struct MessageBoxRecord {
    std::string Text, Caption;
    uint32_t Type = 0;
};
std::vector<MessageBoxRecord>& MessageBoxLog(); // every box shown, in order
void SetMessageBoxHook(std::function<void(const MessageBoxRecord&)> hook);

// Called by ExitProcess before the process ends (tests look at the state there).
void SetExitHook(std::function<void(int32_t)> hook);

int32_t CursorDisplayCounter();
void SetTickOffset(uint32_t offset); // added to the tick counter (tests of the wrap)
// A virtual tick counter that advances by step milliseconds at every reading (0 = the real clock),
// so that the display's busy waits take no time in tests.
void SetVirtualClock(uint32_t step);
void SetMmxOverride(int value); // -1 = ask the processor, 0 = none, 1 = present

// Makes the matching call fail once it is next made (tests of the failure paths).
struct FaultPlan {
    bool LoadIcon = false, RegisterClass = false, CreateWindow = false, UpdateWindow = false, GetDC = false,
         ReleaseDC = false, SkipCreateNotice = false;
};
FaultPlan& Faults();

// Destroys every window, the helper and SDL and clears all tables, hooks and overrides.
void ResetPlatform();

} // namespace plat
