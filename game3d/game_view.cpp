/*
 * Draws what a game frame adds to the scene and moves its camera, all through the shared Game,
 * Scene, Pieces and Screen globals. PrepareView clears the screen and puts PickedSquare out of
 * range. In the 2D view it also overwrites Scene.View with a fixed top camera every frame.
 * ColourBoardSquares colours the board faces and marks the hover and the selection only on the
 * user's turn. ApplyCameraControl turns and flies the camera within fixed bounds, and DrawPanels
 * draws the overlays and may switch ScreenMode to the menu.
 */
#include "game3d/game_view.h"

#include <charconv>
#include <string_view>

#include "game3d/coded_text.h"
#include "game3d/engine_unit/accessors.h"
#include "game3d/engine_unit/thinking_display.h"
#include "game3d/game_state.h"
#include "graphics/font.h"
#include "graphics/pieces.h"
#include "graphics/quad.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/surface.h"
#include "graphics/trig.h"

namespace {

// Any value from 64 up fails the PickedSquare < 64 test in ColourBoardSquares, so 70 means no
// square is hovered.
constexpr uint8_t NoSquare = 70;
constexpr uint8_t HoverPalette = 188;
constexpr uint8_t SelectionPalette = 194;
// 2048 is bit 11, the lowest bit of the red field in the RGB565 layout PackRgb565 builds, so
// subtracting it lowers the selection colour's red by one step.
constexpr uint16_t OneStepLessRed = 2048;

// ApplyCameraControl keeps X and Z within -1480..2480 and Y within -1480..480.
constexpr double CameraLow = -1480, CameraHighXZ = 2480, CameraHighY = 480;
// Degrees turned per frame are the mouse's pixel offset from the screen centre divided by this,
// times FlyingSpeed: 100 pixels right of centre at speed 1 adds 0.4 to the yaw.
constexpr double TurnDivisor = 250;
constexpr double FlyStep = 4;

constexpr std::string_view ThinkingHeader =
    "comp. thinking   depth        nodes              thinking                  score";
constexpr size_t ThinkingLineShown = 52;
constexpr int16_t MoveListRows = 20;
// MoveListScroll is the index of the top row, kept within 0..550, so with 20 rows the list reaches
// move number 570.
constexpr int16_t MoveListScrollMax = 550;

// Board squares live in the first 64 slots, SceneSquare s in slot 8 (s mod 8) + (s div 8).
inline int SlotOfSceneSquare(uint8_t s) {
    // SceneSquare 10 (10 mod 8 = 2, 10 div 8 = 1) goes to slot 17.
    return 8 * (s % 8) + s / 8;
}

// A rectangle (x1, y1)-(x2, y2) in layout coordinates.
void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t palette) {
    FillUiQuad(x1, y1, x2, y1, x2, y2, x1, y2, GetPaletteColour(palette));
}

// The decimal text of n, with the suffix when there is one, written into `digits`.
template <typename Number> std::string_view DecimalText(char (&digits)[16], Number n, char suffix = 0) {
    // At most 15 characters are written, leaving room for the suffix: 12 with '.' gives "12.". The
    // view points into digits, so it is good only until digits is reused.
    char* end = std::to_chars(digits, digits + 15, n).ptr;
    if (suffix != 0) *end++ = suffix;
    return std::string_view(digits, size_t(end - digits));
}

// Brings an angle into 0..360 by whole turns: 365 gives 5 and -3 gives 357, while 0 and 360 stay
// as they are.
inline double WrapDegrees(double angle) {
    // One step is all the mouse can turn in a frame; the loops keep the table index in range anyway.
    while (angle > 360) angle -= 360;
    while (angle < 0) angle += 360;
    return angle;
}

inline double Limit(double v, double low, double high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

// The header is drawn first, then node count, depth, root progress, score and best line over it at
// fixed offsets. TextBuffer holds three texts in turn, each drawn before the next fills it.
void DrawThinkingPanel() {
    const int16_t x = Game.ThinkingPanelX, y = Game.ThinkingPanelY;
    Screen.PieceLetterColour = 190;
    FillRectangle(x - 2, y - 2, x + 452, y + 32, 18);
    FillRectangle(x, y, x + 450, y + 30, 25);
    const uint16_t ink = GetPaletteColour(1);
    char digits[16];
    DrawText(int16_t(x + 5), int16_t(y + 3), ThinkingHeader, ink, 1);
    DrawText(int16_t(x + 150), int16_t(y + 3), DecimalText(digits, GetNodeCount()), ink, 1);
    DrawText(int16_t(x + 102), int16_t(y + 1), DecimalText(digits, GetCompletedDepth()), ink, 2);
    GetRootProgressText(Game.TextBuffer);
    DrawText(int16_t(x + 240), int16_t(y + 3), Game.TextBuffer, ink, 1);
    FormatScore(Game.TextBuffer);
    DrawText(int16_t(x + 350), int16_t(y + 1), Game.TextBuffer, ink, 2);
    DrawText(int16_t(x + 5), int16_t(y + 16), "best ", ink, 1);
    GetThinkingLine(Game.TextBuffer);
    std::string_view line = Game.TextBuffer;
    if (line.size() > ThinkingLineShown) line = line.substr(0, ThinkingLineShown);
    DrawText(int16_t(x + 28), int16_t(y + 14), line, ink, 2);
}

// Row r shows move number MoveListScroll + r + 1 with plies 2n and 2n + 1, so at scroll 3 the
// first row reads "4." with plies 6 and 7.
void DrawMoveList() {
    Screen.PieceLetterColour = 80;
    if (Game.MoveListScroll < 0) Game.MoveListScroll = 0;
    if (Game.MoveListScroll > MoveListScrollMax) Game.MoveListScroll = MoveListScrollMax;
    FillRectangle(690, 20, 795, 21, 20);
    FillRectangle(690, 205, 795, 206, 20);
    FillRectangle(690, 20, 691, 205, 20);
    FillRectangle(795, 20, 796, 205, 20);
    FillRectangle(700, 21, 785, 29, 10);
    const uint16_t ink = GetPaletteColour(28);
    // The left column holds the even plies, and its heading reads you when PlaySide is 0.
    DrawText(700, 22, Pieces.PlaySide == 0 ? "     you      t-3d " : "     t-3d     you ", ink, 1);
    char digits[16];
    for (int16_t r = 0; r < MoveListRows; r++) {
        const int16_t n = int16_t(Game.MoveListScroll + r);
        const int16_t y = int16_t(35 + 8 * r);
        DrawText(700, y, DecimalText(digits, n + 1, '.'), ink, 1);
        GetMoveText(Game.TextBuffer, int16_t(2 * n));
        DrawText(720, y, Game.TextBuffer, ink, 1);
        GetMoveText(Game.SecondTextBuffer, int16_t(2 * n + 1));
        DrawText(755, y, Game.SecondTextBuffer, ink, 1);
    }
    FillRectangle(680, 30, 689, 65, 12);
    FillRectangle(680, 65, 689, 100, 12);
    FillRectangle(681, 31, 688, 64, 6);
    FillRectangle(681, 66, 688, 99, 6);
    const uint16_t arrow = GetPaletteColour(20);
    // A triangle is a quad whose last two corners coincide: the apex at y 43 points up, the one at
    // y 87 down.
    FillUiQuad(682, 50, 687, 50, 684, 43, 684, 43, arrow);
    FillUiQuad(682, 80, 687, 80, 684, 87, 684, 87, arrow);
}

} // namespace

// Slot 8i + j is light when i + j is odd. BoardColour 0 to 2 pick stone, wood and green, and any
// other value falls to blue. Wood is packed straight from RGB parts, the rest come from the
// palette.
void ColourBoardSquares() {
    uint16_t light = 0, dark = 0;
    switch (Game.BoardColour) {
    case 0: light = GetPaletteColour(15), dark = GetPaletteColour(2); break;
    case 1: light = uint16_t(PackRgb565(28, 43, 8)), dark = uint16_t(PackRgb565(10, 10, 1)); break;
    case 2: light = GetPaletteColour(78), dark = GetPaletteColour(74); break;
    default: light = GetPaletteColour(104), dark = GetPaletteColour(96); break;
    }
    uint16_t* colour = Scene.Faces.FaceColour;
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++) colour[8 * i + j] = (i + j) % 2 == 1 ? light : dark;
    // Turn state 1 is the user's, as ChargePolledSecond counts it; on other turns neither hover
    // nor selection is marked.
    if (GetTurnState() != 1) return;
    // The selection is coloured last so that it shows over the hover.
    if (Screen.PickedSquare < 64)
        colour[SlotOfSceneSquare(Screen.PickedSquare)] = GetPaletteColour(HoverPalette);
    if (Game.FromSelected == 1 && Game.FromSquare < 64)
        colour[SlotOfSceneSquare(Game.FromSquare)] =
            uint16_t(GetPaletteColour(SelectionPalette) - OneStepLessRed);
}

void PrepareView() {
    ClearScreen(0);
    Screen.PickedSquare = NoSquare;
    uint16_t* attr = Scene.Faces.FaceAttr;
    attr[Scene.MarkerFaces] = AttrRaisedFlat;
    attr[Scene.MarkerFaces + 1] = AttrRaisedFlat;
    if (Scene.Perspective3D != 0) return;
    Camera& c = Scene.View;
    c.CameraX = 500;
    c.CameraY = -1465;
    c.CameraZ = 500;
    c.CameraPitch = 270;
    // The user's pieces are at the bottom when white and unflipped or black and flipped, which
    // turns the yaw to 180.
    const bool userAtBottom = (Pieces.PlaySide == 0 && Pieces.Flip2DBoard == 0) ||
                              (Pieces.PlaySide == 1 && Pieces.Flip2DBoard == 1);
    c.CameraYaw = userAtBottom ? 180 : 0;
    attr[Scene.MarkerFaces] = AttrFlat;
    attr[Scene.MarkerFaces + 1] = AttrFlat;
}

void ApplyCameraControl() {
    Camera& c = Scene.View;
    const double speed = Game.FlyingSpeed;
    // Both are read every frame, so that neither keeps a stale "pressed since" note.
    const uint8_t space = IsSpacePressed();
    const uint8_t rightButton = IsRightButtonPressed();
    if (space == 1 || rightButton == 1) {
        c.CameraYaw = WrapDegrees(c.CameraYaw - (Screen.ScreenCentreX - Screen.MouseX) / TurnDivisor * speed);
        double pitch =
            WrapDegrees(c.CameraPitch + (Screen.ScreenCentreY - Screen.MouseY) / TurnDivisor * speed);
        // No looking past straight up or straight down.
        if (pitch > 180 && pitch < 270) pitch = 270;
        // Pitch thus stays in 0..90 or 270..360: a wrapped pitch of 200 becomes 270, and one of
        // 100 becomes 90.
        if (pitch > 90 && pitch < 180) pitch = 90;
        c.CameraPitch = pitch;
    }

    const double step = FlyStep * speed;
    const uint8_t up = IsArrowUpPressed();
    const uint8_t down = IsArrowDownPressed();
    const uint8_t left = IsArrowLeftPressed();
    const uint8_t right = IsArrowRightPressed();
    if (up == 1) {
        c.CameraX += CosDeg(c.CameraPitch) * SinDeg(c.CameraYaw) * step;
        c.CameraY -= SinDeg(c.CameraPitch) * step;
        c.CameraZ += CosDeg(c.CameraPitch) * CosDeg(c.CameraYaw) * step;
    }
    if (down == 1) {
        c.CameraX -= CosDeg(c.CameraPitch) * SinDeg(c.CameraYaw) * step;
        c.CameraY += SinDeg(c.CameraPitch) * step;
        c.CameraZ -= CosDeg(c.CameraPitch) * CosDeg(c.CameraYaw) * step;
    }
    if (left == 1) {
        // Sideways moves go along yaw minus or plus 90. The yaw lies in 0..360, so one correction
        // is enough: yaw 30 gives 300 for left.
        double a = c.CameraYaw - 90;
        if (a < 0) a += 360;
        c.CameraX += SinDeg(a) * step;
        c.CameraZ += CosDeg(a) * step;
    }
    if (right == 1) {
        double a = c.CameraYaw + 90;
        if (a > 360) a -= 360;
        c.CameraX += SinDeg(a) * step;
        c.CameraZ += CosDeg(a) * step;
    }

    c.CameraX = Limit(c.CameraX, CameraLow, CameraHighXZ);
    c.CameraY = Limit(c.CameraY, CameraLow, CameraHighY);
    c.CameraZ = Limit(c.CameraZ, CameraLow, CameraHighXZ);
}

void DrawPanels() {
    // The title is built on first use and then reused every frame.
    if (Game.Title.empty()) BuildTitleText(Game.Title);
    DrawText(354, 0, Game.Title, GetPaletteColour(20), 1);

    FillRectangle(0, 0, 33, 7, 10);
    FillRectangle(1, 1, 32, 5, 8);
    DrawText(0, 0, "esc=menu", GetPaletteColour(20), 1);
    // The box is hit in screen pixels at both sizes.
    if (Game.LeftButton == 1 && Screen.MouseX < 33 && Screen.MouseY < 7) Game.ScreenMode = MenuMode;

    if (Game.ShowThinking == 1) DrawThinkingPanel();
    if (Game.ShowMoveList == 1) DrawMoveList();
    if (GetCheckState() > 0 && GetTurnState() < 2) DrawText(390, 25, "check", GetPaletteColour(80), 1);
    if (GetTurnState() == 2) {
        GetStatusText(Game.TextBuffer);
        DrawText(330, 280, Game.TextBuffer, GetPaletteColour(25), 1);
    }
}
