// The whole stack on the headless platform, from a fresh state for every test.
#pragma once
#include <gtest/gtest.h>

#include "graphics/display.h"
#include "graphics/screen.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "platform/platform.h"

struct StackFixture : testing::Test {
    static void FreshState() {
        plat::ResetPlatform();
        plat::SetHeadless(true);
        plat::SetVirtualClock(1); // the display's busy waits take no time
        Display = DisplayState();
        Window = WindowState();
        Screen = ScreenState();
        InitDisplayUnit();
        InitWindowUnit();
    }
    void SetUp() override { FreshState(); }
    void TearDown() override {
        if (Display.DisplayOpen || Screen.FrameSurface.Allocated) CloseScreen();
        plat::ResetPlatform();
    }
    static void Open(uint8_t vidFlag) {
        SetScreenValues(vidFlag);
        OpenScreen();
    }
    // The script line for the events that happen after `frames` more presented frames.
    static std::string After(uint32_t frames, const std::string& action) {
        return std::to_string(plat::PresentedFrameCount() + frames) + " " + action + "\n";
    }
};
