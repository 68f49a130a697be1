/*
 * Runs the menu frames. RunMenuScreen picks the page by MenuPage, and the helpers draw panels,
 * buttons and boxes and test the mouse. A press acts once: IsMenuClick needs ClickLatch clear, a
 * page sets the latch after handling, and RunMenuScreen clears it only once the pass reads the
 * left button up.
 */
#include "game3d/menu.h"

#include "game3d/game_state.h"
#include "game3d/menu_pages.h"
#include "graphics/font.h"
#include "graphics/quad.h"
#include "graphics/surface.h"

namespace {

void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    FillUiQuad(x1, y1, x2, y1, x2, y2, x1, y2, GetPaletteColour(colour));
}

struct MainButton {
    const char* Text;
    int16_t TextX, TextY;
};

constexpr MainButton MainButtons[7] = {
    {"                 start new game", 210, 160},    {"              resume current game", 215, 210},
    {"                    options", 210, 260},        {"              edit boardposition", 218, 310},
    {"             save game to pgn-file", 215, 360}, {"                 help and info", 215, 410},
    {"                 quit the game", 215, 460},
};

// Button k's hit region: 280 < x < 520, 150 + 50k < y < 182 + 50k.
bool MouseOnMainButton(int k) {
    // For k = 2 that is 250 < y < 282, around the button drawn from y 251 to 282.
    return MouseIn(280, 150 + 50 * k, 520, 182 + 50 * k);
}

void RunMainPage() {
    DrawMenuPanel("               tarvenox-3d  menu");
    for (int k = 0; k < 7; k++)
        DrawMenuButton(151 + 50 * k, MainButtons[k].Text, MainButtons[k].TextX, MainButtons[k].TextY);
    if (!IsMenuClick()) return;
    // The hit regions are 50 apart and 32 high, so at most one of these tests passes; start new
    // game also asks for a new game.
    if (MouseOnMainButton(0)) {
        Game.ScreenMode = GameMode;
        Game.NewGameRequested = 1;
    }
    if (MouseOnMainButton(1)) Game.ScreenMode = GameMode;
    if (MouseOnMainButton(2)) Game.MenuPage = 1;
    if (MouseOnMainButton(3)) EnterBoardEditor();
    if (MouseOnMainButton(4)) Game.MenuPage = 2;
    if (MouseOnMainButton(5)) Game.MenuPage = 3;
    if (MouseOnMainButton(6)) Game.ScreenMode = QuitMode;
    // Also a press that hit nothing: sliding onto a button with it held must not act.
    Game.ClickLatch = 1;
}

} // namespace

void RunMenuScreen() {
    // In page order, each by MenuPage as it is at that moment: a click that opens a page shows it
    // in the same frame.
    if (Game.MenuPage == 0) RunMainPage();
    if (Game.MenuPage == 1) RunOptionsPage();
    if (Game.MenuPage == 2) RunSavePage();
    if (Game.MenuPage == 3) RunHelpPage();
    if (Game.MenuPage == 4) RunEditorPage();
    // A press held over several frames stays latched; releasing the button readies the next press.
    if (Game.LeftButton == 0) Game.ClickLatch = 0;
}

void DrawCheckBox(int32_t x, int32_t y, uint8_t set) {
    FillRect(x, y, x + 10, y + 10, 28);
    FillRect(x + 1, y + 1, x + 9, y + 9, set == 1 ? 147 : 2);
}

// Three nested frames in palette 6, 8 and 10 around the 400 by 400 panel at (200, 100).
void DrawMenuPanel(const char* title) {
    FillRect(198, 98, 602, 502, 6);
    FillRect(199, 99, 601, 501, 8);
    FillRect(200, 100, 600, 500, 10);
    DrawText(210, 105, title, GetPaletteColour(28), 2);
}

void DrawMenuButton(int32_t top, const char* text, int16_t textX, int16_t textY) {
    FillRect(280, top, 520, top + 31, 21);
    FillRect(281, top + 1, 519, top + 30, 20);
    DrawText(textX, textY, text, GetPaletteColour(26), 2);
}

void DrawBackButton() {
    // Drawn from y 461 to 492, inside the 460..492 region IsOnBackButton tests.
    DrawMenuButton(461, "                back to main menu", 210, 470);
}

bool IsOnBackButton() {
    return MouseIn(280, 460, 520, 492);
}

bool IsMenuClick() {
    return Game.ClickLatch == 0 && Game.LeftButton == 1;
}

bool MouseIn(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return x1 < Screen.MouseX && Screen.MouseX < x2 && y1 < Screen.MouseY && Screen.MouseY < y2;
}
