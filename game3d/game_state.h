// The game program's own state: options, modes, the click state and the per-frame texts. What the
// graphics already hold stays there (Pieces: PlaySide, Flip2DBoard, piece options and the display
// board; Scene: Perspective3D and the camera, Scene.View; Surroundings; Screen); the time controls
// and clocks are the engine unit's (TC).
#pragma once
#include <cstdint>
#include <string>

#include "graphics/scene.h"

constexpr uint8_t GameMode = 0, MenuMode = 1, QuitMode = 2; // ScreenMode

struct GameProgramState {
    // Options (the menus change them; every run starts from these).
    uint8_t Strength = 0; // 0 master, 1 expert, 2 average, 3 novice
    uint8_t SearchSlicesPerFrame = 2;
    uint8_t ShowThinking = 0;
    uint8_t ShowMoveList = 0;
    uint8_t PonderInUserTime = 0;
    uint8_t LogToFile = 0;
    uint8_t Speculative = 0; // 0 normal, 1 risky, 2 super
    uint8_t VaryRandomize = 0;
    uint8_t RealisticTime = 0;
    uint8_t BoardColour = 1; // 0 stone, 1 wood, 2 green, 3 blue
    double FlyingSpeed = 1.0;

    uint8_t ScreenMode = MenuMode;
    uint8_t MenuPage = 0; // 0 main, 1 options, 2 save, 3 help, 4 board editor
    uint8_t NewGameRequested = 0;
    uint8_t ClickLatch = 0; // 1 from a handled press until the left button is up

    // The user's move: the first click's SceneSquare.
    uint8_t FromSelected = 0;
    uint8_t FromSquare = 0;
    uint8_t SliceDoneThisSecond = 0;
    int16_t MoveListScroll = 0;
    int16_t ThinkingPanelX = 15;
    int16_t ThinkingPanelY = 540;
    Camera Saved3DCamera;

    // The one reading of the left button per pass, shared by every step that asks.
    uint8_t LeftButton = 0;
    // The raw mouse while layout coordinates are in use (menu, promotion chooser).
    int32_t SavedMouseX = 0, SavedMouseY = 0;
    // The time of day (hundredths since midnight) at the first of a run of menu frames, -1 outside.
    int64_t MenuEnteredAt = -1;

    // Texts drawn every frame, kept across frames so that a frame allocates nothing.
    std::string Title;
    std::string TextBuffer;
    std::string SecondTextBuffer;
};

extern GameProgramState Game;

// Every value as at program start (the texts' buffers reserved).
void ResetGameProgramState();
