/*
 * Tests the screen stack on the headless platform, each from the fresh state that StackFixture's
 * set-up builds. Open sets the screen values and then opens the screen, which presents one cleared
 * frame. Each PresentFrame adds a frame to the presented count, and input scripts deliver their
 * events by that count. The tests check that presented frames match the drawn surface and the
 * renderer's read-back output, that frames can be dumped to image files, how taps and held keys
 * are reported, the cursor counter's balance, tracked memory accounting and that opening and
 * closing the display twice does no harm.
 */
#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "stack_util.h"

using ScreenStackTest = StackFixture;

namespace {
// Fills every pixel with a value that depends on both x and y, so a shifted, transposed or dropped
// pixel in any copy shows up as a mismatch. The first and third packed values stay below 32 and
// the second below 64; pixel (33, 2) gets 1, 35 and 2.
void DrawTestPattern() {
    Surface& f = Screen.FrameSurface;
    for (int y = 0; y < f.Height; y++)
        for (int x = 0; x < f.Width; x++)
            f.Pixels[y * f.Width + x] =
                uint16_t(PackRgb565(uint8_t(x % 32), uint8_t((x + y) % 64), uint8_t(y % 32)));
}
} // namespace

TEST_F(ScreenStackTest, PresentedFramesArriveUnchangedAtBothSizes) {
    // A vid flag of 0 gives 800 x 600 and 1 gives 1024 x 768; each pass starts from a fresh state
    // so the second open is a first open again.
    for (uint8_t vid : {0, 1}) {
        FreshState();
        Open(vid);
        const int w = vid ? 1024 : 800, h = vid ? 768 : 600;
        ASSERT_EQ(Screen.FrameSurface.Width, w);
        EXPECT_TRUE(plat::IsDisplayModeChanged());
        EXPECT_EQ(Display.DisplayModeChanged, 1);
        // The cleared back buffer went out first.
        EXPECT_EQ(plat::PresentedFrameCount(), 1u);
        for (uint16_t p : plat::LastPresentedFrame().Pixels) ASSERT_EQ(p, 0);

        DrawTestPattern();
        PresentFrame();
        const plat::PresentedFrame& shown = plat::LastPresentedFrame();
        ASSERT_EQ(shown.Width, w);
        ASSERT_EQ(shown.Height, h);
        // Only w * h pixels are copied, so the comparisons below check the presented copy and the
        // renderer read-back against exactly the drawn frame.
        std::vector<uint16_t> drawn(Screen.FrameSurface.Pixels, Screen.FrameSurface.Pixels + w * h);
        EXPECT_TRUE(shown.Pixels == drawn);
        // What the renderer put out, read back.
        std::vector<uint16_t> output;
        int32_t ow = 0, oh = 0;
        ASSERT_TRUE(plat::ReadRendererOutput(output, ow, oh));
        ASSERT_EQ(ow, w);
        ASSERT_EQ(oh, h);
        EXPECT_TRUE(output == drawn);

        // Closing must leave no warning box, no tracked bytes, the desktop mode restored and the
        // window destroyed.
        CloseScreen();
        EXPECT_TRUE(plat::MessageBoxLog().empty());
        EXPECT_EQ(Display.TrackedBytes, 0);
        EXPECT_FALSE(plat::IsDisplayModeChanged());
        EXPECT_FALSE(plat::IsWindow(Display.MainWindow));
        EXPECT_EQ(Display.WindowCreated, 0);
    }
}

TEST_F(ScreenStackTest, FramesCanBeWrittenToImageFiles) {
    Open(0);
    // The process id in the directory name keeps concurrent test runs from sharing files.
    auto dir = std::filesystem::temp_directory_path() / ("tarvenox-frames-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    plat::SetFrameDumpPattern((dir / "frame%u-%s.bmp").string()); // only %u is replaced
    DrawTestPattern();
    PresentFrame();
    plat::SetFrameDumpPattern("");
    // The count now includes the cleared frame from Open and this frame, so it is 2 and the file
    // is "frame2-%s.bmp" with %s left as written.
    auto path = dir / ("frame" + std::to_string(plat::PresentedFrameCount()) + "-%s.bmp");
    SDL_Surface* image = SDL_LoadBMP(path.string().c_str());
    ASSERT_NE(image, nullptr) << path;
    // Converting to the 16-bit format lets rows be compared directly with the surface; the pitch
    // is used because the loaded rows may be padded.
    SDL_Surface* rgb565 = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB565, 0);
    ASSERT_NE(rgb565, nullptr);
    EXPECT_EQ(rgb565->w, 800);
    EXPECT_EQ(rgb565->h, 600);
    int mismatches = 0;
    for (int y = 0; y < 600; y++) {
        auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(rgb565->pixels) +
                                                      y * rgb565->pitch);
        for (int x = 0; x < 800; x++) mismatches += row[x] != Screen.FrameSurface.Pixels[y * 800 + x];
    }
    EXPECT_EQ(mismatches, 0);
    SDL_FreeSurface(rgb565);
    SDL_FreeSurface(image);
    std::filesystem::remove_all(dir);
}

TEST_F(ScreenStackTest, TappedKeyIsReportedExactlyOnce) {
    Open(0);
    // After(1, ...) schedules the tap for the next presented frame, so the following PresentFrame
    // delivers it.
    ASSERT_TRUE(plat::LoadInputScript(After(1, "tap esc")));
    EXPECT_EQ(IsEscapePressed(), 0); // not yet: it comes between this frame and the next
    PresentFrame();
    EXPECT_EQ(IsEscapePressed(), 1);
    // A tap is reported only to the first query that sees it.
    EXPECT_EQ(IsEscapePressed(), 0);
    PresentFrame();
    EXPECT_EQ(IsEscapePressed(), 0);
    // Fed directly between two frames, and a tap seen only by the next frame's flush is gone after it.
    plat::FeedKey(plat::VK_UP, true);
    plat::FeedKey(plat::VK_UP, false);
    EXPECT_EQ(IsArrowUpPressed(), 1);
    EXPECT_EQ(IsArrowUpPressed(), 0);
    plat::FeedKey(plat::VK_DOWN, true);
    plat::FeedKey(plat::VK_DOWN, false);
    PresentFrame();
    EXPECT_EQ(IsArrowDownPressed(), 0);
}

TEST_F(ScreenStackTest, HeldKeyAndButtonAreReportedInEveryFrame) {
    Open(1);
    // With the count at c, the presses arrive at c + 1 and the releases at c + 4. The first
    // present and the three loop checks then see them held, and the third loop present delivers
    // the releases.
    ASSERT_TRUE(plat::LoadInputScript(After(1, "keydown space") + After(1, "buttondown 2") +
                                      After(1, "mouse 1000 700") + After(4, "keyup space") +
                                      After(4, "buttonup 2")));
    PresentFrame();
    for (int frame = 0; frame < 3; frame++) {
        EXPECT_EQ(IsSpacePressed(), 1) << frame;
        // A held key keeps answering 1 on repeated queries in the same frame, unlike a tap.
        EXPECT_EQ(IsSpacePressed(), 1) << frame;
        EXPECT_EQ(IsRightButtonPressed(), 1) << frame;
        EXPECT_EQ(IsLeftButtonPressed(), 0) << frame;
        ReadMouse();
        EXPECT_EQ(Screen.MouseX, 1000);
        EXPECT_EQ(Screen.MouseY, 700);
        PresentFrame();
    }
    EXPECT_EQ(IsSpacePressed(), 0);
    EXPECT_EQ(IsRightButtonPressed(), 0);
    for (auto test :
         {IsEscapePressed, IsArrowLeftPressed, IsArrowUpPressed, IsArrowRightPressed, IsArrowDownPressed})
        EXPECT_EQ(test(), 0);
}

TEST_F(ScreenStackTest, ScriptErrorsAreReported) {
    std::string error;
    // Errors name the script line counting from 1, with comment lines counted, as the second error
    // shows. Button 3 is rejected, while 0x41 is taken as a key code.
    EXPECT_FALSE(plat::LoadInputScript("1 jump\n", &error));
    EXPECT_EQ(error, "input script line 1: unknown action");
    EXPECT_FALSE(plat::LoadInputScript("# comment\n2 tap nokey\n", &error));
    EXPECT_EQ(error, "input script line 2: unknown key");
    EXPECT_FALSE(plat::LoadInputScript("x tap a\n", &error));
    EXPECT_FALSE(plat::LoadInputScript("3 buttondown 3\n", &error));
    EXPECT_TRUE(plat::LoadInputScript("\n# nothing\n4 tap 0x41\n5 mouse 1 2\n", &error));
}

TEST_F(ScreenStackTest, CursorCounterDoesNotDrift) {
    EXPECT_EQ(plat::CursorDisplayCounter(), 0);
    Open(0);
    EXPECT_EQ(plat::CursorDisplayCounter(), 0);
    EXPECT_EQ(Display.CursorShown, 1);
    SetCursorVisible(0);
    // Hiding twice lowers the counter only once, and showing twice raises it only back to 0.
    SetCursorVisible(0);
    EXPECT_EQ(plat::CursorDisplayCounter(), -1);
    SetCursorVisible(1);
    EXPECT_EQ(plat::CursorDisplayCounter(), 0);
    SetCursorVisible(1);
    EXPECT_EQ(plat::CursorDisplayCounter(), 0);
    // A warning box shows a hidden cursor for the box and hides it again; the window is minimised around it.
    SetCursorVisible(0);
    int32_t counterInBox = -99;
    uint8_t activeInBox = 99;
    // The hook records the counter and the activity flag while the box is up.
    plat::SetMessageBoxHook([&](const plat::MessageBoxRecord&) {
        counterInBox = plat::CursorDisplayCounter();
        activeInBox = Display.WindowActive;
    });
    ShowWarningBox("c", "t");
    plat::SetMessageBoxHook(nullptr);
    EXPECT_EQ(counterInBox, 0);
    EXPECT_EQ(activeInBox, 0);
    EXPECT_EQ(Display.WindowActive, 1);
    EXPECT_EQ(plat::CursorDisplayCounter(), -1);
    EXPECT_EQ(Display.CursorShown, 0);
    PresentFrame(); // the minimise and restore notices are pumped; the frame goes on
    EXPECT_EQ(Display.WindowActive, 1);
    CloseScreen();
    EXPECT_EQ(plat::CursorDisplayCounter(), 0);
    EXPECT_EQ(Display.CursorShown, 1);
}

TEST_F(ScreenStackTest, LeakedBlockGivesOneWarningBox) {
    Open(0);
    void* block = nullptr;
    // A 100-byte block still tracked when the screen closes gives one box; it is freed afterwards
    // so the tracked total returns to zero.
    AllocTracked(&block, 100);
    CloseScreen();
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].Caption, "Error occured");
    EXPECT_EQ(plat::MessageBoxLog()[0].Text, "View readme.txt for help");
    EXPECT_EQ(plat::MessageBoxLog()[0].Type, 0x50040u);
    FreeTracked(&block);
}

TEST_F(ScreenStackTest, TrackedBlocksResizeAndFree) {
    void* block = nullptr;
    AllocTracked(&block, 100);
    EXPECT_EQ(Display.TrackedBytes, 100);
    static_cast<char*>(block)[99] = 42;
    // Allocating through the same pointer resizes the block. Its contents are kept, and the total
    // becomes the new size, not the sum.
    AllocTracked(&block, 300);
    EXPECT_EQ(Display.TrackedBytes, 300);
    EXPECT_EQ(GetTrackedBlockSize(block), 300);
    EXPECT_EQ(static_cast<char*>(block)[99], 42);
    FreeTracked(&block);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(Display.TrackedBytes, 0);
    // Freeing the now-null pointer again leaves the total at zero.
    FreeTracked(&block);
    EXPECT_EQ(Display.TrackedBytes, 0);
    EXPECT_EQ(GetTrackedBlockSize(nullptr), 0);
}

TEST_F(ScreenStackTest, DisplayOpensAndClosesOnce) {
    Open(0);
    void* backBuffer = Display.BackBuffer.Pixels;
    // A second open with a different size is ignored: the back buffer and the 800 width stay.
    OpenDisplay(1024, 768);
    EXPECT_EQ(Display.BackBuffer.Pixels, backBuffer);
    EXPECT_EQ(Display.DisplayWidth, 800);
    CloseDisplay();
    EXPECT_EQ(Display.DisplayOpen, 0);
    EXPECT_EQ(Display.BackBuffer.Allocated, 0);
    // A second close is harmless and does not move the cursor counter.
    CloseDisplay();
    EXPECT_EQ(plat::CursorDisplayCounter(), 0);
}
