#include "game3d/promotion.h"

#include "game3d/engine_unit/accessors.h"
#include "game3d/engine_unit/time_controls.h"
#include "game3d/frame_loop.h"
#include "game3d/game_state.h"
#include "graphics/font.h"
#include "graphics/quad.h"
#include "graphics/screen.h"
#include "graphics/surface.h"
#include "graphics/window.h"

namespace {

struct PromotionBox {
    int32_t X1, Y1, X2, Y2;
    const char* Label;
    int16_t LabelX, LabelY;
};

// In result order: 1 queen, 2 rook, 3 bishop, 4 knight.
constexpr PromotionBox Boxes[4] = {
    {325, 240, 385, 300, "queen", 333, 264},
    {415, 240, 475, 300, "rook", 428, 264},
    {325, 320, 385, 380, "bishop", 330, 344},
    {415, 320, 475, 380, "knight", 420, 344},
};

void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    FillUiQuad(x1, y1, x2, y1, x2, y2, x1, y2, GetPaletteColour(colour));
}

// Open rectangle: a press on the border pixels counts for no box.
bool MouseInBox(const PromotionBox& b) {
    return b.X1 < Screen.MouseX && Screen.MouseX < b.X2 && b.Y1 < Screen.MouseY && Screen.MouseY < b.Y2;
}

uint8_t BoxUnderMouse() {
    for (uint8_t i = 0; i < 4; i++)
        if (MouseInBox(Boxes[i])) return uint8_t(i + 1);
    return 0;
}

} // namespace

void DrawPromotionDialog() {
    FillRect(300, 200, 500, 400, 190);
    FillRect(301, 201, 499, 399, 187);
    DrawText(373, 205, "pawn promotion", GetPaletteColour(29), 1);
    for (const PromotionBox& b : Boxes) {
        FillRect(b.X1, b.Y1, b.X2, b.Y2, 21);
        FillRect(b.X1 + 1, b.Y1 + 1, b.X2 - 1, b.Y2 - 1, MouseInBox(b) ? 24 : 20);
        DrawText(b.LabelX, b.LabelY, b.Label, GetPaletteColour(29), 2);
    }
    // The clocks go on while the user chooses.
    if (PollSecondTick() == 1) ChargePolledSecond(GetTurnState());
    PresentFrame();
}

uint8_t ChoosePromotionPiece() {
    // The press that chose the target square is still down: wait for it to end, so that it does
    // not count as a choice. A closed window never reports the release.
    do {
        DrawPromotionDialog();
        if (Window.QuitRequested == 1) return 0;
    } while (IsLeftButtonPressed() == 1);

    uint8_t choice = 0;
    do {
        ReadMouse();
        Game.SavedMouseX = Screen.MouseX;
        Game.SavedMouseY = Screen.MouseY;
        if (Screen.HighResMode == 1) {
            Screen.MouseX = int32_t(Screen.MouseX / 1.28);
            Screen.MouseY = int32_t(Screen.MouseY / 1.28);
        }
        DrawPromotionDialog();
        if (IsLeftButtonPressed() == 1) {
            Game.ClickLatch = 1;
            choice = BoxUnderMouse();
        }
    } while (choice == 0 && Window.QuitRequested == 0);
    Screen.MouseX = Game.SavedMouseX;
    Screen.MouseY = Game.SavedMouseY;
    return Window.QuitRequested == 1 ? 0 : choice;
}
