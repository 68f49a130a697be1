// The menu pages, drawn over the last game frame in the 800 x 600 layout; one call per menu frame.
#pragma once
#include <cstdint>

// Draws the current page (MenuPage) and handles at most one click per press of the left button
// (Game.LeftButton, the pass's reading); Screen.MouseX/MouseY are layout coordinates here.
void RunMenuScreen();
// A box at (x, y): colour 28 outside, 147 inside when set, else 2.
void DrawCheckBox(int32_t x, int32_t y, uint8_t set);

// Pieces shared by the pages.
void DrawMenuPanel(const char* title);
// Button k of a page: (280, top)-(520, top + 31) with its text; the main page's top is 151 + 50k.
void DrawMenuButton(int32_t top, const char* text, int16_t textX, int16_t textY);
void DrawBackButton();
// The back button's region, 280 < x < 520 and 460 < y < 492.
bool IsOnBackButton();
// A page handles a click only now: the left button down (the pass's reading) and the latch clear.
// The page then sets ClickLatch := 1, also when it hit nothing.
bool IsMenuClick();
// The open rectangle x1 < MouseX < x2, y1 < MouseY < y2.
bool MouseIn(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
