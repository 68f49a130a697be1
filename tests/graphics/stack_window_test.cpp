#include <regex>

#include "stack_util.h"

using WindowStackTest = StackFixture;

TEST_F(WindowStackTest, ClosingFromTheDesktopDestroysTheWindowAndRequestsQuit) {
    Open(0);
    plat::Handle window = Display.MainWindow;
    plat::FeedClose();
    PresentFrame();
    EXPECT_EQ(Display.WindowCreated, 0);
    EXPECT_EQ(Window.QuitRequested, 1);
    EXPECT_EQ(Window.WindowDC, 0u);
    EXPECT_FALSE(plat::IsWindow(window));
    // Frames still present without a window, and shut-down goes through cleanly.
    ClearScreen(0x1234);
    PresentFrame();
    EXPECT_EQ(plat::LastPresentedFrame().Pixels[0], 0x1234);
    DestroyMainWindow(); // the window is gone: nothing to do
    CloseScreen();
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    EXPECT_EQ(Display.TrackedBytes, 0);
    EXPECT_FALSE(plat::IsDisplayModeChanged());
}

TEST_F(WindowStackTest, MinimisedWindowHoldsTheProgramUntilRestoredOrClosed) {
    Open(0);
    plat::FeedMinimise();
    PumpMessages();
    EXPECT_EQ(Display.WindowActive, 0);
    plat::FeedRestore();
    WaitWhileInactive();
    EXPECT_EQ(Display.WindowActive, 1);
    // Losing the focus without minimising does not stop the program.
    plat::Msg lostFocus{Display.MainWindow, plat::WM_ACTIVATE, 0, 0};
    plat::DispatchMessage(lostFocus);
    EXPECT_EQ(Display.WindowActive, 1);
    // Closed while minimised: the wait ends because the window is gone.
    plat::FeedMinimise();
    plat::FeedClose();
    PresentFrame();
    EXPECT_EQ(Display.WindowActive, 0);
    EXPECT_EQ(Display.WindowCreated, 0);
    EXPECT_EQ(Window.QuitRequested, 1);
}

TEST_F(WindowStackTest, IconFailureIsAWarningAndTheProgramGoesOn) {
    plat::Faults().LoadIcon = true;
    Open(0);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].Caption, "Error occured");
    EXPECT_EQ(plat::MessageBoxLog()[0].Text, "View readme.txt for help \r\rNon-fatal and can continue");
    EXPECT_EQ(plat::MessageBoxLog()[0].Type, 0x50040u);
    EXPECT_EQ(Display.WindowCreated, 1);
    EXPECT_EQ(Display.DisplayOpen, 1);
}

TEST_F(WindowStackTest, DisplayModeIsSwitchedOnlyWhenOneMatches) {
    // No 16-bit mode of the size: the desktop stays and closing does not restore.
    plat::SetDisplayModeList({{800, 600, 32, 60}, {1024, 768, 16, 60}, {640, 480, 16, 60}});
    SetDisplayMode(800, 600, 16);
    EXPECT_EQ(Display.DisplayModeChanged, 0);
    EXPECT_FALSE(plat::IsDisplayModeChanged());
    // More modes than the search looks at, none matching: still no switch.
    plat::SetDisplayModeList(std::vector<plat::DevMode>(70000, {640, 480, 16, 60}));
    SetDisplayMode(800, 600, 16);
    EXPECT_EQ(Display.DisplayModeChanged, 0);
    EXPECT_FALSE(plat::IsDisplayModeChanged());
    // The first match wins, whatever its refresh rate.
    plat::SetDisplayModeList({{800, 600, 32, 60}, {800, 600, 16, 75}, {800, 600, 16, 60}});
    SetDisplayMode(800, 600, 16);
    EXPECT_EQ(Display.DisplayModeChanged, 1);
    EXPECT_TRUE(plat::IsDisplayModeChanged());
    EXPECT_EQ(Display.ModeRecord.DisplayFrequency, 75u);
    RestoreDisplayMode();
    EXPECT_FALSE(plat::IsDisplayModeChanged());
    // Through the whole stack with no matching mode.
    plat::SetDisplayModeList({{1024, 768, 16, 60}});
    Open(0);
    EXPECT_EQ(Display.DisplayModeChanged, 0);
    EXPECT_FALSE(plat::IsDisplayModeChanged());
    PresentFrame();
    EXPECT_EQ(plat::LastPresentedFrame().Width, 800);
}

TEST_F(WindowStackTest, BusyWaitMeasuresElapsedTimeAcrossTheTickWrap) {
    plat::SetVirtualClock(1);
    plat::SetTickOffset(0xFFFFFFFFu - 20);
    const uint32_t before = plat::GetTickCount();
    BusyWait(100);
    const uint32_t elapsed = plat::GetTickCount() - before;
    EXPECT_GE(elapsed, 100u);
    EXPECT_LE(elapsed, 103u);
    EXPECT_LT(plat::GetTickCount(), 1000u); // the counter did wrap
}

namespace {
// Runs body in a child process, which must end through a fatal box with the failure exit code.
void ExpectFatal(void (*body)(), const char* stderrPattern) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(body(), testing::ExitedWithCode(FatalExitCode), stderrPattern);
}

void ReportDisplayAtExit() {
    plat::SetExitHook([](int32_t) {
        std::fprintf(stderr, "at exit: display open %d, mode changed %d, cursor counter %d\n",
                     Display.DisplayOpen, plat::IsDisplayModeChanged() ? 1 : 0, plat::CursorDisplayCounter());
    });
}
} // namespace

TEST_F(WindowStackTest, FatalBoxClosesTheDisplayAndEndsWithAFailureCode) {
    ExpectFatal(
        [] {
            StackFixture::Open(0);
            SetCursorVisible(0);
            ReportDisplayAtExit();
            ShowFatalErrorBox(ErrorCaption, DisplayErrorText);
        },
        "Error occured: View readme.txt for help\nat exit: display open 0, mode changed 0, cursor counter 0");
}

TEST_F(WindowStackTest, NoMmxIsFatal) {
    ExpectFatal(
        [] {
            plat::SetMmxOverride(0);
            InitDisplayUnit();
        },
        "Error occured: View readme.txt for help");
}

TEST_F(WindowStackTest, WindowFailuresAreFatalWithTheWindowText) {
    // The window layer's text ends in a carriage return and a blank; standard error shows the return as a new
    // line.
    const char* pattern = "Error occured: View readme.txt for help\n \n";
    ExpectFatal([] { plat::Faults().RegisterClass = true, StackFixture::Open(0); }, pattern);
    ExpectFatal([] { plat::Faults().CreateWindow = true, StackFixture::Open(0); }, pattern);
    ExpectFatal([] { plat::Faults().UpdateWindow = true, StackFixture::Open(0); }, pattern);
    ExpectFatal([] { plat::Faults().GetDC = true, StackFixture::Open(0); }, pattern);
    ExpectFatal([] { plat::Faults().SkipCreateNotice = true, StackFixture::Open(0); }, pattern);
    ExpectFatal(
        [] {
            StackFixture::Open(0);
            plat::Faults().ReleaseDC = true;
            CloseScreen();
        },
        pattern);
}

TEST_F(WindowStackTest, CreationNoticeArrivesDuringCreation) {
    RegisterWindowClass(1);
    Display.MainWindow = CreateMainWindow(WindowTitle, 1);
    EXPECT_EQ(Display.WindowCreated, 1);
    EXPECT_NE(Window.WindowDC, 0u);
    WaitForWindowCreated();
    DestroyMainWindow();
    EXPECT_EQ(Display.WindowCreated, 0);
    EXPECT_EQ(Window.WindowDC, 0u);
    DestroyMainWindow();
}
