/*
 * Implements the plat API, a set of Win32-shaped window, message, display mode, input, timing and
 * message box calls, on top of SDL. It also adds headless mode, scripted input, frame capture and
 * fault injection for tests. All state lives in one PlatformState reached through State(). SDL
 * events are drained only when PeekMessage, GetAsyncKeyState or GetCursorPos runs. Draining
 * updates the key tables and the cursor, and turns window events into queued WM_ACTIVATE and
 * WM_CLOSE messages that DispatchMessage hands to the window procedure. Fed and scripted input is
 * pushed as SDL events, so it follows the same path as real input.
 */
#include "platform/platform.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>

namespace plat {

namespace {

// One created window: its handle, its SDL window, the procedure copied from its class, a device
// context handle assigned on demand, and whether SDL last reported it minimised.
struct WindowRecord {
    Handle Id = 0;
    SDL_Window* Sdl = nullptr;
    WindowProc Proc = nullptr;
    Handle Dc = 0;
    bool Minimised = false;
};

// Name owns the class name. Class.ClassName is pointed at it after the record is stored.
struct ClassRecord {
    std::string Name;
    WindowClass Class;
};

// A and B hold a virtual key, a button code or mouse coordinates, depending on What.
struct ScriptEvent {
    enum Kind { KeyDown, KeyUp, Tap, Mouse, ButtonDown, ButtonUp, Minimise, Restore, Close } What;
    int32_t A = 0, B = 0;
};

// The mode list reported until a test replaces it, matching the two screen sizes.
const std::vector<DevMode> DefaultModes = {{800, 600, 16, 60}, {1024, 768, 16, 60}};

struct PlatformState {
    bool HeadlessChosen = false, Headless = false;
    bool VideoUp = false;
    std::vector<ClassRecord> Classes;
    std::vector<WindowRecord> Windows;
    // Window and device context handles come from one counter, so no two handles are equal.
    Handle NextHandle = 0x100;
    std::deque<Msg> Queue;

    std::vector<DevMode> Modes = DefaultModes;
    bool ModeChanged = false;
    DevMode CurrentMode;

    bool HelperOpen = false;
    Handle HelperWindow = 0;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    int32_t HelperWidth = 0, HelperHeight = 0;
    PresentedFrame Last;
    uint32_t FrameCount = 0;
    std::string DumpPattern;

    // KeyDown is the held state. KeyPressed latches a press until GetAsyncKeyState reads that key,
    // so a press and release within one frame is still seen.
    uint8_t KeyDown[256] = {};
    uint8_t KeyPressed[256] = {};
    Point Mouse;
    // Each show adds 1 and each hide subtracts 1; the cursor is visible at 0 or above.
    int32_t CursorCounter = 0;

    std::multimap<uint32_t, ScriptEvent> Script;

    std::vector<MessageBoxRecord> Boxes;
    std::function<void(const MessageBoxRecord&)> BoxHook;
    std::function<void(int32_t)> ExitHook;
    uint32_t TickOffset = 0;
    // A non-zero step makes each GetTickCount call advance the clock by that step, independent of
    // real time.
    uint32_t VirtualStep = 0, VirtualTicks = 0;
    // -1 asks the CPU; 0 or above forces HasMmx to that answer.
    int MmxOverride = -1;
    FaultPlan Faults;
};

// Built on first use and kept until exit. ResetPlatform reassigns it rather than destroying it.
PlatformState& State() {
    static PlatformState state;
    return state;
}

// Reads and clears a one-shot flag, so a planned fault fires on the next matching call only.
bool TakeFault(bool& flag) {
    bool f = flag;
    flag = false;
    return f;
}

// Decided once, on first use, unless SetHeadless ran earlier. Any set, non-empty value other than
// 0 turns headless mode on.
bool HeadlessNow() {
    PlatformState& s = State();
    if (!s.HeadlessChosen) {
        const char* env = std::getenv("TARVENOX_HEADLESS");
        s.Headless = env && env[0] && std::strcmp(env, "0") != 0;
        s.HeadlessChosen = true;
    }
    return s.Headless;
}

// Starts SDL video and events only once; in headless mode the dummy driver is chosen before
// start-up. After the first start it also picks up a frame dump pattern (unless one is already
// set) and loads the input script named in the environment. A bad script is reported on stderr,
// but video stays up.
bool EnsureVideo() {
    PlatformState& s = State();
    if (s.VideoUp) return true;
    if (HeadlessNow()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "video start failed: %s\n", SDL_GetError());
        return false;
    }
    s.VideoUp = true;
    if (const char* dump = std::getenv("TARVENOX_FRAME_DUMP"); dump && *dump && s.DumpPattern.empty())
        s.DumpPattern = dump;
    if (const char* script = std::getenv("TARVENOX_INPUT_SCRIPT"); script && *script) {
        std::string error;
        if (!LoadInputScriptFile(script, &error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    return true;
}

WindowRecord* FindWindow(Handle id) {
    for (auto& w : State().Windows)
        if (w.Id == id) return &w;
    return nullptr;
}

WindowRecord* FindSdlWindow(uint32_t sdlId) {
    for (auto& w : State().Windows)
        if (w.Sdl && SDL_GetWindowID(w.Sdl) == sdlId) return &w;
    return nullptr;
}

// The program's window for the display calls: the first one that is alive.
WindowRecord* MainRecord() {
    // New windows are appended, so the front is the oldest window still alive.
    auto& ws = State().Windows;
    return ws.empty() ? nullptr : &ws.front();
}

// All windows share this one queue; PeekMessage takes the oldest matching entry.
void Post(Handle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    State().Queue.push_back({window, message, wParam, lParam});
}

struct KeyName {
    SDL_Keycode Sdl;
    int Vk;
};
const KeyName KeyMap[] = {
    {SDLK_ESCAPE, VK_ESCAPE},  {SDLK_SPACE, VK_SPACE},   {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},       {SDLK_LEFT, VK_LEFT},     {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},    {SDLK_DOWN, VK_DOWN},     {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},  {SDLK_RCTRL, VK_CONTROL}, {SDLK_PAGEUP, 0x21},      {SDLK_PAGEDOWN, 0x22},
    {SDLK_END, 0x23},          {SDLK_HOME, 0x24},        {SDLK_INSERT, 0x2D},      {SDLK_DELETE, 0x2E},
};

// Letters map to 'A' .. 'Z', digits to '0' .. '9', F1 .. F12 to 0x70 upward, and the rest through
// KeyMap. An unmapped key gives 0, which NoteKey drops.
int VirtualKeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 0x70 + (k - SDLK_F1);
    for (const auto& m : KeyMap)
        if (m.Sdl == k) return m.Vk;
    return 0;
}

// The reverse of VirtualKeyOf. Where KeyMap lists a code twice, the first entry wins, and a code
// with no entry gives SDLK_UNKNOWN.
SDL_Keycode SdlKeyOf(int vk) {
    if (vk >= 'A' && vk <= 'Z') return SDLK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return SDLK_0 + (vk - '0');
    if (vk >= 0x70 && vk <= 0x7B) return SDLK_F1 + (vk - 0x70);
    for (const auto& m : KeyMap)
        if (m.Vk == vk) return m.Sdl;
    return SDLK_UNKNOWN;
}

int VirtualButtonOf(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    default: return 0;
    }
}

// Codes outside 1 .. 255 are dropped. A press sets both tables; a release clears only the held
// state, so the latched press survives until the next query.
void NoteKey(int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    PlatformState& s = State();
    if (down) {
        s.KeyDown[vk] = 1;
        s.KeyPressed[vk] = 1;
    } else {
        s.KeyDown[vk] = 0;
    }
}

// The minimised flag goes in the high word and the active flag in bit 0, e.g. minimised and
// inactive gives 0x10000.
uint32_t MinimisedWParam(bool minimised, bool active) {
    return (minimised ? 0x10000u : 0u) | (active ? 1u : 0u);
}

// Moves SDL's events into the key tables, the cursor position and the message queue.
void ProcessEvents() {
    PlatformState& s = State();
    if (!s.VideoUp) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_KEYDOWN:
        // Keys and buttons share the same tables, so mouse buttons are read through
        // GetAsyncKeyState like keys.
        case SDL_KEYUP: NoteKey(VirtualKeyOf(e.key.keysym.sym), e.type == SDL_KEYDOWN); break;
        case SDL_MOUSEMOTION: s.Mouse = {e.motion.x, e.motion.y}; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A button event also moves the recorded cursor to where it happened.
            s.Mouse = {e.button.x, e.button.y};
            NoteKey(VirtualButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_WINDOWEVENT: {
            WindowRecord* w = FindSdlWindow(e.window.windowID);
            if (!w) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                w->Minimised = true;
                Post(w->Id, WM_ACTIVATE, MinimisedWParam(true, false), 0);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                w->Minimised = false;
                Post(w->Id, WM_ACTIVATE, MinimisedWParam(false, true), 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Post(w->Id, WM_ACTIVATE, MinimisedWParam(w->Minimised, true), 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Post(w->Id, WM_ACTIVATE, MinimisedWParam(w->Minimised, false), 0);
                break;
            // Closing is only requested here. DefWindowProc destroys the window when the message
            // is dispatched.
            case SDL_WINDOWEVENT_CLOSE: Post(w->Id, WM_CLOSE, 0, 0); break;
            default: break;
            }
            break;
        }
        case SDL_QUIT:
            // A quit request from SDL asks every window to close.
            for (auto& w : s.Windows) Post(w.Id, WM_CLOSE, 0, 0);
            break;
        default: break;
        }
    }
}

uint32_t MainSdlId() {
    WindowRecord* w = MainRecord();
    // Gives 0 when no window exists, so pushed events then name no window.
    return w && w->Sdl ? SDL_GetWindowID(w->Sdl) : 0;
}

void PushKey(int vk, bool down) {
    if (!EnsureVideo()) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.windowID = MainSdlId();
    e.key.keysym.sym = SdlKeyOf(vk);
    if (e.key.keysym.sym == SDLK_UNKNOWN) {
        NoteKey(vk, down); // a code without an SDL key goes to the tables directly
        return;
    }
    SDL_PushEvent(&e);
}

void PushButton(int vk, bool down) {
    if (!EnsureVideo()) return;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.windowID = MainSdlId();
    // Any code other than right or middle becomes the left button.
    e.button.button =
        vk == VK_RBUTTON ? SDL_BUTTON_RIGHT : (vk == VK_MBUTTON ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT);
    e.button.clicks = 1;
    // The press happens at the last recorded position, which FeedMouseMove keeps current.
    e.button.x = State().Mouse.X;
    e.button.y = State().Mouse.Y;
    SDL_PushEvent(&e);
}

void PushWindowEvent(uint8_t which) {
    if (!EnsureVideo()) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.windowID = MainSdlId();
    SDL_PushEvent(&e);
}

void ApplyScriptEvent(const ScriptEvent& ev) {
    switch (ev.What) {
    case ScriptEvent::KeyDown: FeedKey(ev.A, true); break;
    case ScriptEvent::KeyUp: FeedKey(ev.A, false); break;
    // Down and up are pushed together; the latched press keeps the tap visible to the next key
    // query.
    case ScriptEvent::Tap:
        FeedKey(ev.A, true);
        FeedKey(ev.A, false);
        break;
    case ScriptEvent::Mouse: FeedMouseMove(ev.A, ev.B); break;
    case ScriptEvent::ButtonDown: FeedButton(ev.A, true); break;
    case ScriptEvent::ButtonUp: FeedButton(ev.A, false); break;
    case ScriptEvent::Minimise: FeedMinimise(); break;
    case ScriptEvent::Restore: FeedRestore(); break;
    case ScriptEvent::Close: FeedClose(); break;
    }
}

// Applies, in frame order, every scripted event due at or before frame. Events sharing a frame
// keep the order they were loaded in, because the multimap keeps insertion order for equal keys.
void DeliverScriptUpTo(uint32_t frame) {
    auto& script = State().Script;
    while (!script.empty() && script.begin()->first <= frame) {
        ScriptEvent ev = script.begin()->second;
        script.erase(script.begin());
        ApplyScriptEvent(ev);
    }
}

// Frees only the renderer and the texture. The kept frame copy and HelperOpen stay as they are, so
// later blits are still recorded.
void DestroyHelper() {
    PlatformState& s = State();
    if (s.Texture) SDL_DestroyTexture(s.Texture);
    if (s.Renderer) SDL_DestroyRenderer(s.Renderer);
    s.Texture = nullptr;
    s.Renderer = nullptr;
}

void ApplyFullScreen(WindowRecord* w) {
    PlatformState& s = State();
    // Headless windows never change to full screen.
    if (!w || !w->Sdl || HeadlessNow()) return;
    if (s.ModeChanged) {
        // With a changed mode the window takes that size and goes to desktop full screen;
        // otherwise it returns to windowed.
        SDL_SetWindowSize(w->Sdl, int(s.CurrentMode.PelsWidth), int(s.CurrentMode.PelsHeight));
        SDL_SetWindowFullscreen(w->Sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(w->Sdl, 0);
    }
}

// Accepts a named key, a single letter or digit (upper-cased, so a gives 'A'), or a number 1 ..
// 255 in any base strtol reads, e.g. 0x1B or 27. Anything else gives -1.
int ParseKey(const std::string& word) {
    static const std::map<std::string, int> names = {
        {"esc", VK_ESCAPE},   {"escape", VK_ESCAPE},   {"space", VK_SPACE},    {"left", VK_LEFT},
        {"up", VK_UP},        {"right", VK_RIGHT},     {"down", VK_DOWN},      {"return", VK_RETURN},
        {"enter", VK_RETURN}, {"lbutton", VK_LBUTTON}, {"rbutton", VK_RBUTTON}};
    auto it = names.find(word);
    if (it != names.end()) return it->second;
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
        return std::toupper(static_cast<unsigned char>(word[0]));
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 0);
    if (end && *end == 0 && !word.empty() && v > 0 && v < 256) return int(v);
    return -1;
}

} // namespace

// ---- Window and messages ----

Handle GetInstance() {
    return 0x400000;
}

Handle LoadIcon(Handle, int id) {
    // Each resource kind gets its own offset range; only the icon load can be made to fail.
    if (TakeFault(State().Faults.LoadIcon)) return 0;
    return 0x7F00 + Handle(id);
}
Handle LoadCursor(Handle, int id) {
    return 0x8F00 + Handle(id);
}
Handle GetStockObject(int id) {
    return 0x9F00 + Handle(id);
}

uint16_t RegisterClass(const WindowClass& wc) {
    PlatformState& s = State();
    // Fails on a planned fault, a missing name or procedure, or a name that is already registered.
    if (TakeFault(s.Faults.RegisterClass) || !wc.ClassName || !wc.Proc) return 0;
    for (size_t i = 0; i < s.Classes.size(); i++)
        if (s.Classes[i].Name == wc.ClassName) return 0; // already registered
    s.Classes.push_back({wc.ClassName, wc});
    s.Classes.back().Class.ClassName = s.Classes.back().Name.c_str();
    // The returned value counts classes upward from 0xC001.
    return uint16_t(0xC000 + s.Classes.size());
}

Handle CreateWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style, int32_t x,
                    int32_t y, int32_t width, int32_t height, Handle, Handle, Handle, void*) {
    PlatformState& s = State();
    if (TakeFault(s.Faults.CreateWindow) || !className) return 0;
    const ClassRecord* cls = nullptr;
    for (const auto& c : s.Classes)
        if (c.Name == className) cls = &c;
    if (!cls || !EnsureVideo()) return 0;
    // Default sizes become 800 x 600.
    if (width == CW_USEDEFAULT) width = 800;
    if (height == CW_USEDEFAULT) height = 600;
    // Every window is borderless; WS_VISIBLE decides whether it starts shown.
    uint32_t flags = SDL_WINDOW_BORDERLESS | ((style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (!sdl) {
        std::fprintf(stderr, "window not created: %s\n", SDL_GetError());
        return 0;
    }
    WindowRecord w;
    w.Id = s.NextHandle++;
    w.Sdl = sdl;
    w.Proc = cls->Class.Proc;
    // The record is stored before WM_CREATE, so the procedure can already find the window by its
    // handle.
    s.Windows.push_back(w);
    // The creation notice arrives before the call returns.
    if (!TakeFault(s.Faults.SkipCreateNotice)) w.Proc(w.Id, WM_CREATE, 0, 0);
    return w.Id;
}

bool ShowWindow(Handle window, int command) {
    WindowRecord* w = FindWindow(window);
    if (!w) return false;
    // Returns whether the window was shown before the call. Any command other than minimise shows
    // it.
    bool wasVisible = (SDL_GetWindowFlags(w->Sdl) & SDL_WINDOW_SHOWN) != 0;
    if (command == SW_MINIMIZE)
        SDL_MinimizeWindow(w->Sdl);
    else
        SDL_ShowWindow(w->Sdl);
    return wasVisible;
}

bool UpdateWindow(Handle window) {
    if (TakeFault(State().Faults.UpdateWindow)) return false;
    return FindWindow(window) != nullptr;
}

Handle GetDC(Handle window) {
    PlatformState& s = State();
    WindowRecord* w = FindWindow(window);
    if (TakeFault(s.Faults.GetDC) || !w) return 0;
    // The handle is assigned on the first GetDC and reused until ReleaseDC.
    if (!w->Dc) w->Dc = s.NextHandle++;
    return w->Dc;
}

bool ReleaseDC(Handle window, Handle dc) {
    WindowRecord* w = FindWindow(window);
    // Fails unless dc is exactly the handle this window currently holds.
    if (TakeFault(State().Faults.ReleaseDC) || !w || !dc || w->Dc != dc) return false;
    w->Dc = 0;
    return true;
}

bool DrawIcon(Handle dc, int32_t, int32_t, Handle icon) {
    return dc != 0 && icon != 0;
}

bool DestroyWindow(Handle window) {
    PlatformState& s = State();
    WindowRecord* w = FindWindow(window);
    if (!w) return false;
    // The procedure is copied out because WM_DESTROY may change the window list and move this
    // record.
    WindowProc proc = w->Proc;
    proc(window, WM_DESTROY, 0, 0);
    w = FindWindow(window); // the procedure may have changed the list
    if (!w) return true;
    if (s.HelperWindow == window) DestroyHelper(); // blits go on into the kept copy only
    SDL_DestroyWindow(w->Sdl);
    for (size_t i = 0; i < s.Windows.size(); i++)
        if (s.Windows[i].Id == window) s.Windows.erase(s.Windows.begin() + long(i));
    return true;
}

bool IsWindow(Handle window) {
    return FindWindow(window) != nullptr;
}

int32_t DefWindowProc(Handle window, uint32_t message, uint32_t wParam, int32_t) {
    // WM_CLOSE destroys the window. A system command whose masked code is 0xF060 posts WM_CLOSE,
    // which destroys the window on a later dispatch.
    if (message == WM_CLOSE) DestroyWindow(window);
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == 0xF060) Post(window, WM_CLOSE, 0, 0);
    return 0;
}

void PostQuitMessage(int32_t exitCode) {
    // Posted with window 0, so only an unfiltered PeekMessage returns it.
    Post(0, WM_QUIT, uint32_t(exitCode), 0);
}

bool PeekMessage(Msg& msg, Handle window, uint32_t, uint32_t, uint32_t remove) {
    // SDL is drained first, so messages made from pending events are queued before the search.
    ProcessEvents();
    auto& q = State().Queue;
    for (auto it = q.begin(); it != q.end(); ++it) {
        // A window of 0 matches every message. Otherwise other windows' messages are skipped and
        // stay queued.
        if (window != 0 && it->Window != window) continue;
        msg = *it;
        if (remove & PM_REMOVE) q.erase(it);
        return true;
    }
    return false;
}

bool TranslateMessage(const Msg&) {
    return false;
}

int32_t DispatchMessage(const Msg& msg) {
    WindowRecord* w = FindWindow(msg.Window);
    if (!w) return 0;
    // A message for a window that no longer exists is dropped with result 0.
    return w->Proc(msg.Window, msg.Message, msg.WParam, msg.LParam);
}

bool SetWindowPlacement(Handle window, const WindowPlacement& placement) {
    WindowRecord* w = FindWindow(window);
    if (!w) return false;
    // Any show command other than minimise restores and raises the window.
    bool minimise = placement.ShowCmd == uint32_t(SW_MINIMIZE);
    if (HeadlessNow()) {
        // The dummy driver sends no window events of its own.
        PushWindowEvent(minimise ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
    } else if (minimise) {
        SDL_MinimizeWindow(w->Sdl);
    } else {
        SDL_RestoreWindow(w->Sdl);
        SDL_RaiseWindow(w->Sdl);
    }
    return true;
}

// ---- Display modes ----

bool EnumDisplaySettings(uint32_t index, DevMode& mode) {
    const auto& modes = State().Modes;
    // An index past the end reports no more modes, which ends an enumeration loop.
    if (index >= modes.size()) return false;
    mode = modes[index];
    return true;
}

int32_t ChangeDisplaySettings(const DevMode* mode, uint32_t) {
    PlatformState& s = State();
    // A null mode returns to the desktop setting. Either way the main window is refitted at once,
    // and 0 is returned.
    if (mode) {
        s.CurrentMode = *mode;
        s.ModeChanged = true;
    } else {
        s.ModeChanged = false;
    }
    ApplyFullScreen(MainRecord());
    return 0;
}

void SetDisplayModeList(const std::vector<DevMode>& modes) {
    State().Modes = modes;
}
void ResetDisplayModeList() {
    State().Modes = DefaultModes;
}
bool IsDisplayModeChanged() {
    return State().ModeChanged;
}

// ---- The DirectDraw helper ----

int32_t GetDefaultDirectDraw(Handle window, int32_t width, int32_t height) {
    PlatformState& s = State();
    // Reopening first closes any earlier helper.
    CloseDirectDraw();
    if (width <= 0 || height <= 0) return 0;
    s.HelperOpen = true;
    s.HelperWindow = window;
    s.HelperWidth = width;
    s.HelperHeight = height;
    // The kept copy is sized and cleared before the window or renderer is checked, so blits record
    // frames of this size even when those steps fail.
    s.Last.Width = width;
    s.Last.Height = height;
    s.Last.Pixels.assign(size_t(width) * size_t(height), 0);
    WindowRecord* w = FindWindow(window);
    if (!w) return 0;
    if (HeadlessNow()) {
        // A headless window is resized to the frame and uses the software renderer. Otherwise the
        // accelerated renderer is tried first and software is the fallback.
        SDL_SetWindowSize(w->Sdl, width, height);
        s.Renderer = SDL_CreateRenderer(w->Sdl, -1, SDL_RENDERER_SOFTWARE);
    } else {
        ApplyFullScreen(w);
        s.Renderer = SDL_CreateRenderer(w->Sdl, -1, SDL_RENDERER_ACCELERATED);
        if (!s.Renderer) s.Renderer = SDL_CreateRenderer(w->Sdl, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.Renderer) {
        std::fprintf(stderr, "renderer not created: %s\n", SDL_GetError());
        return 0;
    }
    // The logical size scales the frame to whatever size the window ends up.
    SDL_RenderSetLogicalSize(s.Renderer, width, height);
    s.Texture =
        SDL_CreateTexture(s.Renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!s.Texture) {
        std::fprintf(stderr, "frame texture not created: %s\n", SDL_GetError());
        DestroyHelper();
        return 0;
    }
    return 1;
}

int32_t DirectDrawBlit(const uint16_t* pixels) {
    PlatformState& s = State();
    if (!s.HelperOpen || !pixels) return 0;
    // pixels must hold HelperWidth x HelperHeight values. The copy is taken before presenting, so
    // LastPresentedFrame works even without a renderer.
    std::memcpy(s.Last.Pixels.data(), pixels, s.Last.Pixels.size() * 2);
    if (s.Renderer && s.Texture) {
        SDL_UpdateTexture(s.Texture, nullptr, pixels, s.HelperWidth * 2);
        SDL_RenderClear(s.Renderer);
        SDL_RenderCopy(s.Renderer, s.Texture, nullptr, nullptr);
        SDL_RenderPresent(s.Renderer);
    }
    // The first blit makes the count 1. The count also decides when scripted input is delivered.
    s.FrameCount++;
    if (!s.DumpPattern.empty()) {
        // Only the first "%u" is replaced; the pattern is never used as a format.
        std::string path = s.DumpPattern;
        size_t at = path.find("%u");
        // For example, frame%u.bmp writes frame1.bmp, frame2.bmp and so on; a pattern without %u
        // overwrites one file each frame.
        if (at != std::string::npos) path.replace(at, 2, std::to_string(s.FrameCount));
        SaveFrameBmp(path, pixels, s.HelperWidth, s.HelperHeight);
    }
    return 1;
}

int32_t CloseDirectDraw() {
    PlatformState& s = State();
    DestroyHelper();
    s.HelperOpen = false;
    s.HelperWindow = 0;
    return 1;
}

// ---- Input ----

int16_t GetAsyncKeyState(int virtualKey) {
    ProcessEvents();
    PlatformState& s = State();
    // Only the low 8 bits of the code are used.
    int k = virtualKey & 0xFF;
    // The high bit reports the key held and bit 0 a press since this key's last query. Reading
    // clears the latch.
    int16_t result = int16_t((s.KeyDown[k] ? 0x8000 : 0) | (s.KeyPressed[k] ? 1 : 0));
    s.KeyPressed[k] = 0;
    return result;
}

bool GetCursorPos(Point& point) {
    ProcessEvents();
    // Reports the last position seen in SDL events or set by SetCursorPos or FeedMouseMove.
    point = State().Mouse;
    return true;
}

bool SetCursorPos(int32_t x, int32_t y) {
    PlatformState& s = State();
    s.Mouse = {x, y};
    WindowRecord* w = MainRecord();
    // In headless mode only the recorded position moves.
    if (w && w->Sdl && !HeadlessNow()) SDL_WarpMouseInWindow(w->Sdl, x, y);
    return true;
}

int32_t ShowCursor(bool show) {
    PlatformState& s = State();
    // For example, two hides and one show leave -1, so the cursor stays hidden.
    s.CursorCounter += show ? 1 : -1;
    if (s.VideoUp) SDL_ShowCursor(s.CursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return s.CursorCounter;
}

uint32_t GetTickCount() {
    PlatformState& s = State();
    if (s.VirtualStep) {
        // For example, with step 10 the first call returns 10 plus the offset and the second
        // returns 20 plus the offset.
        s.VirtualTicks += s.VirtualStep;
        return s.VirtualTicks + s.TickOffset;
    }
    return SDL_GetTicks() + s.TickOffset;
}

int32_t MessageBox(Handle window, const char* text, const char* caption, uint32_t type) {
    PlatformState& s = State();
    // Each box is logged and passed to the hook before it is shown, so tests see boxes even in
    // headless mode.
    MessageBoxRecord box{text ? text : "", caption ? caption : "", type};
    s.Boxes.push_back(box);
    if (s.BoxHook) s.BoxHook(box);
    std::string shown = box.Text;
    for (char& c : shown)
        if (c == '\r') c = '\n';
    bool boxShown = false;
    if (!HeadlessNow() && EnsureVideo()) {
        uint32_t flags = (type & MB_ICONHAND) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        WindowRecord* w = FindWindow(window);
        boxShown =
            SDL_ShowSimpleMessageBox(flags, box.Caption.c_str(), shown.c_str(), w ? w->Sdl : nullptr) == 0;
    }
    // When no box could be shown, for example in headless mode, the text goes to stderr.
    if (!boxShown) std::fprintf(stderr, "%s: %s\n", box.Caption.c_str(), shown.c_str());
    // The answer is always OK, whatever the type asks for.
    return IDOK;
}

bool HasMmx() {
    int o = State().MmxOverride;
    if (o >= 0) return o != 0;
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("mmx");
#else
    return false;
#endif
}

void ExitProcess(int32_t exitCode) {
    // The hook runs before anything is flushed or torn down.
    if (State().ExitHook) State().ExitHook(exitCode);
    std::fflush(nullptr);
    ResetPlatform();
    // _Exit runs no static destructors or atexit handlers, which is why the output flush and the
    // platform reset are done by hand just above.
    std::_Exit(exitCode);
}

// ---- Headless mode and test hooks ----

void SetHeadless(bool on) {
    // Once set, this takes precedence over the environment.
    State().Headless = on;
    State().HeadlessChosen = true;
}
bool IsHeadless() {
    return HeadlessNow();
}

const PresentedFrame& LastPresentedFrame() {
    return State().Last;
}
uint32_t PresentedFrameCount() {
    return State().FrameCount;
}

bool ReadRendererOutput(std::vector<uint16_t>& pixels, int32_t& width, int32_t& height) {
    PlatformState& s = State();
    // Works only once the helper has made a renderer. The pixels come back as RGB565 at the
    // renderer's output size, which can differ from the frame size.
    if (!s.Renderer) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(s.Renderer, &w, &h) != 0) return false;
    pixels.assign(size_t(w) * size_t(h), 0);
    if (SDL_RenderReadPixels(s.Renderer, nullptr, SDL_PIXELFORMAT_RGB565, pixels.data(), w * 2) != 0)
        return false;
    width = w;
    height = h;
    return true;
}

void SetFrameDumpPattern(const std::string& pattern) {
    State().DumpPattern = pattern;
}

bool SaveFrameBmp(const std::string& path, const uint16_t* pixels, int32_t width, int32_t height) {
    // The pixels are wrapped, not copied, so they must stay valid until the save ends.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(pixels), width, height, 16,
                                                          width * 2, SDL_PIXELFORMAT_RGB565);
    if (!src) return false;
    // SDL writes a 16-bit surface as a 24-bit BMP, widening each channel on the way.
    bool ok = SDL_SaveBMP(src, path.c_str()) == 0;
    SDL_FreeSurface(src);
    return ok;
}

// Each line reads a frame number, an action and the action's arguments, e.g. 12 tap space presses
// and releases space once 12 frames have been shown.
bool LoadInputScript(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string line;
    std::multimap<uint32_t, ScriptEvent> parsed;
    int lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        // Everything from a # on is a comment, and blank lines are skipped.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string frameWord, action;
        if (!(words >> frameWord)) continue;
        auto fail = [&](const char* why) {
            if (error) *error = "input script line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        char* end = nullptr;
        unsigned long frame = std::strtoul(frameWord.c_str(), &end, 10);
        // The frame number must be all decimal digits.
        if (!end || *end || !(words >> action)) return fail("expected a frame number and an action");
        ScriptEvent ev{ScriptEvent::Close};
        std::string a, b;
        if (action == "keydown" || action == "keyup" || action == "tap") {
            if (!(words >> a) || (ev.A = ParseKey(a)) < 0) return fail("unknown key");
            ev.What = action == "keydown" ? ScriptEvent::KeyDown
                                          : (action == "keyup" ? ScriptEvent::KeyUp : ScriptEvent::Tap);
        } else if (action == "mouse") {
            if (!(words >> ev.A >> ev.B)) return fail("expected two coordinates");
            ev.What = ScriptEvent::Mouse;
        } else if (action == "buttondown" || action == "buttonup") {
            int button = 0;
            // Buttons are numbered 1 for left and 2 for right.
            if (!(words >> button) || (button != 1 && button != 2)) return fail("button must be 1 or 2");
            ev.A = button == 1 ? VK_LBUTTON : VK_RBUTTON;
            ev.What = action == "buttondown" ? ScriptEvent::ButtonDown : ScriptEvent::ButtonUp;
        } else if (action == "minimise") {
            ev.What = ScriptEvent::Minimise;
        } else if (action == "restore") {
            ev.What = ScriptEvent::Restore;
        } else if (action == "close") {
            ev.What = ScriptEvent::Close;
        } else {
            return fail("unknown action");
        }
        // Nothing reaches the live script until the whole text parses. One bad line rejects the
        // text and leaves the script as it was.
        parsed.emplace(uint32_t(frame), ev);
    }
    for (auto& p : parsed) State().Script.insert(p);
    // Events for frame 0 run at once, before any frame is shown.
    DeliverScriptUpTo(0);
    return true;
}

bool LoadInputScriptFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open input script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LoadInputScript(text.str(), error);
}

void DeliverScriptedInput() {
    // Uses the count of frames shown so far; PresentFrame calls this after each blit, so an event
    // for frame n lands after the n-th frame and before the next.
    DeliverScriptUpTo(State().FrameCount);
}

void FeedKey(int virtualKey, bool down) {
    // Mouse button codes go out as button events and everything else as key events.
    if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON)
        PushButton(virtualKey, down);
    else
        PushKey(virtualKey, down);
}

void FeedMouseMove(int32_t x, int32_t y) {
    if (!EnsureVideo()) return;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = MainSdlId();
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
    // A button fed next is pressed where the mouse now is, as with a real mouse.
    State().Mouse = {x, y};
}

void FeedButton(int virtualKey, bool down) {
    PushButton(virtualKey, down);
}
void FeedMinimise() {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
}
void FeedRestore() {
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
}
void FeedClose() {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
}

std::vector<MessageBoxRecord>& MessageBoxLog() {
    return State().Boxes;
}
void SetMessageBoxHook(std::function<void(const MessageBoxRecord&)> hook) {
    State().BoxHook = std::move(hook);
}

void SetExitHook(std::function<void(int32_t)> hook) {
    State().ExitHook = std::move(hook);
}

int32_t CursorDisplayCounter() {
    return State().CursorCounter;
}
void SetTickOffset(uint32_t offset) {
    State().TickOffset = offset;
}
void SetVirtualClock(uint32_t step) {
    // Also restarts the virtual clock at 0. A step of 0 returns to SDL's real ticks.
    State().VirtualStep = step;
    State().VirtualTicks = 0;
}
void SetMmxOverride(int value) {
    State().MmxOverride = value;
}
FaultPlan& Faults() {
    return State().Faults;
}

void ResetPlatform() {
    PlatformState& s = State();
    // Tears down the helper, every window and SDL, then restores the defaults. The headless choice
    // is kept, so later calls run in the same mode.
    DestroyHelper();
    for (auto& w : s.Windows)
        if (w.Sdl) SDL_DestroyWindow(w.Sdl);
    s.Windows.clear();
    if (s.VideoUp) SDL_Quit();
    bool headless = s.Headless, chosen = s.HeadlessChosen;
    s = PlatformState();
    s.Headless = headless;
    s.HeadlessChosen = chosen;
}

} // namespace plat
