// A fresh FrameSurface of a chosen size for the drawing tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "graphics/surface.h"
#include "graphics/textures.h"

struct ScreenFixture : testing::Test {
    // Width and height of the screen; the high-resolution flag follows 1024 x 768.
    void OpenFrame(int w, int h) {
        CloseFrame();
        Screen = ScreenState();
        Screen.ScreenWidth = uint16_t(w);
        Screen.ScreenHeight = uint16_t(h);
        Screen.ScreenCentreX = w / 2 - 1;
        Screen.ScreenCentreY = h / 2 - 1;
        Screen.HighResMode = (w == 1024 && h == 768) ? 1 : 0;
        CreateSurface(Screen.FrameSurface, w, h, 1);
    }
    void CloseFrame() { FreeSurface(Screen.FrameSurface); }
    void SetUp() override {
        AllocTextures();
        OpenFrame(48, 32);
    }
    void TearDown() override {
        CloseFrame();
        FreeTextures();
        Screen = ScreenState();
    }
    static uint16_t At(int x, int y) { return Screen.FrameSurface.Pixels[y * Screen.FrameSurface.Width + x]; }
    static int CountNonZero() {
        int n = 0;
        for (int i = 0; i < Screen.FrameSurface.Width * Screen.FrameSurface.Height; i++)
            n += Screen.FrameSurface.Pixels[i] != 0;
        return n;
    }
    // The filled pixels of row y as "a..b" runs separated by blanks ("" when empty).
    static std::string Runs(int y) {
        std::string out;
        int w = Screen.FrameSurface.Width;
        for (int x = 0; x < w; x++) {
            if (At(x, y) == 0) continue;
            int start = x;
            while (x + 1 < w && At(x + 1, y) != 0) x++;
            if (!out.empty()) out += ' ';
            out += std::to_string(start) + ".." + std::to_string(x);
        }
        return out;
    }
};
