// A fresh scene for the tests: tables, palette, the committed data file loaded, a frame of a chosen
// size, and the stand-ins for what the frame loop and the engine host provide.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/scene.h"

// The turn state that GetTurnState reports (the engine host's stand-in).
extern uint8_t StandInTurnState;

std::string DataFilePath();
std::string ReadFile(const std::string& path);
// The file's lines (split on line feeds; the last line feed ends the last line) and back.
std::vector<std::string> SplitLines(const std::string& data);
std::string JoinLines(const std::vector<std::string>& lines);
// Index of the first line after the n-th separator (n from 1).
size_t AfterSeparator(const std::vector<std::string>& lines, int n);

struct SceneFixture : testing::Test {
    std::vector<uint16_t> Frame;
    void SetUp() override;
    void TearDown() override;
    // Screen values and an empty frame: 800 x 600 or 1024 x 768.
    void OpenFrame(int width);
    uint16_t At(int x, int y) const { return Frame[size_t(y) * Screen_Width() + x]; }
    static int Screen_Width();
    // What the frame loop does before a frame: marker attributes and, in the 2D view, its camera.
    static void PrepareFrame();
    // PickedSquare := 70, clear, render; returns PickedSquare.
    static int RenderAt(int mouseX, int mouseY);
    static bool BucketsEmpty();
};
