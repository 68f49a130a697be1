// Screen set-up and input polling: the game program's whole view of the platform.
#pragma once
#include <cstdint>

// Window, display mode, helper, black first frame, FrameSurface (Screen.ScreenWidth x ScreenHeight).
void OpenScreen();
void CloseScreen();
// Shows FrameSurface, pumps messages, waits while minimised, flushes the key states.
void PresentFrame();
void FlushKeys();
void ReadMouse(); // Screen.MouseX, Screen.MouseY

// 1 when the key is down now or was pressed since the previous query of that key.
uint8_t IsEscapePressed();
uint8_t IsArrowLeftPressed();
uint8_t IsArrowUpPressed();
uint8_t IsArrowRightPressed();
uint8_t IsArrowDownPressed();
uint8_t IsSpacePressed();
uint8_t IsLeftButtonPressed();
uint8_t IsRightButtonPressed();
