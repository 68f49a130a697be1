// The options page: play side, strength and style, display options, piece options and the time
// controls. Every option stays in the variable its readers use; a box stands for one value of it.
#include <charconv>
#include <string_view>

#include "game3d/engine_unit/accessors.h"
#include "game3d/engine_unit/init.h"
#include "game3d/engine_unit/pgn_log.h"
#include "game3d/engine_unit/time_controls.h"
#include "game3d/game_state.h"
#include "game3d/menu.h"
#include "game3d/menu_pages.h"
#include "graphics/font.h"
#include "graphics/pieces.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/surroundings.h"

namespace {

constexpr uint8_t TextColour = 28;
constexpr uint8_t DisabledColour = 20;
// OnBox's open test accepts only x + 1 to x + 9 and y + 1 to y + 9 of a box.
constexpr int32_t BoxSize = 10;

// What a click on a box does besides giving its option the box's value.
enum class Effect : uint8_t {
    // Stored only writes the value. The other effects run their step in ApplyBox before the write,
    // and Flip can skip the write.
    Stored,
    PlaySide,    // a change of colour starts a new game
    Realistic,   // SetRealisticTime
    Speculative, // SetSpeculativeStyle 2, 4 or 6
    Vary,        // SetVaryMoves
    Logging,     // SetLogging on every click, also when the value stays
    Perspective, // the 3D camera kept while the 2D view is on
    Flip,        // only in the 2D view
};

// One box of an option: drawn at (X, Y) and shown set while *Option equals Value. A click writes
// Value through the pointer, so the boxes of one option act as a choice of one.
struct OptionBox {
    int16_t X, Y;
    uint8_t* Option;
    uint8_t Value;
    Effect Action;
    int16_t HitShift; // the hit region lies this much below the drawn box
};

// A click tests the boxes in table order. ShowMoveList's two boxes are hit 2 pixels lower: y
// 319..327 for a box drawn at 316.
constexpr OptionBox OptionBoxes[] = {
    {310, 108, &Pieces.PlaySide, 0, Effect::PlaySide, 0},
    {310, 128, &Pieces.PlaySide, 1, Effect::PlaySide, 0},
    {220, 178, &Game.Strength, 0, Effect::Stored, 0},
    {220, 192, &Game.Strength, 1, Effect::Stored, 0},
    {220, 206, &Game.Strength, 2, Effect::Stored, 0},
    {220, 220, &Game.Strength, 3, Effect::Stored, 0},
    {360, 234, &Game.RealisticTime, 1, Effect::Realistic, 0},
    {380, 234, &Game.RealisticTime, 0, Effect::Realistic, 0},
    {360, 252, &Game.Speculative, 0, Effect::Speculative, 0},
    {380, 252, &Game.Speculative, 1, Effect::Speculative, 0},
    {400, 252, &Game.Speculative, 2, Effect::Speculative, 0},
    {360, 270, &Game.VaryRandomize, 1, Effect::Vary, 0},
    {380, 270, &Game.VaryRandomize, 0, Effect::Vary, 0},
    {360, 298, &Game.ShowThinking, 1, Effect::Stored, 0},
    {380, 298, &Game.ShowThinking, 0, Effect::Stored, 0},
    {360, 316, &Game.ShowMoveList, 1, Effect::Stored, 2},
    {380, 316, &Game.ShowMoveList, 0, Effect::Stored, 2},
    {360, 334, &Scene.Perspective3D, 1, Effect::Perspective, 0},
    {380, 334, &Scene.Perspective3D, 0, Effect::Perspective, 0},
    {402, 334, &Pieces.Flip2DBoard, 0, Effect::Flip, 0},
    {422, 334, &Pieces.Flip2DBoard, 1, Effect::Flip, 0},
    {360, 352, &Game.PonderInUserTime, 1, Effect::Stored, 0},
    {380, 352, &Game.PonderInUserTime, 0, Effect::Stored, 0},
    {360, 370, &Game.SearchSlicesPerFrame, 2, Effect::Stored, 0},
    {380, 370, &Game.SearchSlicesPerFrame, 6, Effect::Stored, 0},
    {400, 370, &Game.SearchSlicesPerFrame, 12, Effect::Stored, 0},
    {360, 388, &Game.LogToFile, 1, Effect::Logging, 0},
    {380, 388, &Game.LogToFile, 0, Effect::Logging, 0},
    {464, 375, &Surroundings.Surrounding, 0, Effect::Stored, 0},
    {504, 375, &Surroundings.Surrounding, 1, Effect::Stored, 0},
    {544, 375, &Surroundings.Surrounding, 2, Effect::Stored, 0},
    {464, 402, &Game.BoardColour, 0, Effect::Stored, 0},
    {504, 402, &Game.BoardColour, 1, Effect::Stored, 0},
    {544, 402, &Game.BoardColour, 2, Effect::Stored, 0},
    {584, 402, &Game.BoardColour, 3, Effect::Stored, 0},
    {464, 429, &Pieces.WhitePieceStyle, 0, Effect::Stored, 0},
    {504, 429, &Pieces.WhitePieceStyle, 1, Effect::Stored, 0},
    {544, 429, &Pieces.BlackPieceStyle, 0, Effect::Stored, 0},
    {584, 429, &Pieces.BlackPieceStyle, 1, Effect::Stored, 0},
    {531, 472, &Pieces.CapturedNextToBoard, 1, Effect::Stored, 0},
    {551, 472, &Pieces.CapturedNextToBoard, 0, Effect::Stored, 0},
};

struct PageText {
    int16_t X, Y;
    const char* Text;
};

// Fixed labels, all drawn at size 1 in TextColour by DrawPage.
constexpr PageText PageTexts[] = {
    {210, 110, "play the white pieces"},
    {210, 130, "play the black pieces"},
    {210, 146, "note. a new game will be started when changing colour"},
    {210, 166, "tarvenox playing strength and style"},
    {240, 180, "master   2100-2500 elo   maximum speed  "},
    {240, 194, "expert   1600-2100 elo   5000 nodes sec "},
    {240, 208, "average  1200-1600 elo   500  nodes sec "},
    {240, 222, "novice   1000-1200 elo   detuned"},
    {210, 236, "use time more realistic   on - off"},
    {210, 254, "speculative     normal-risky-super"},
    {210, 272, "vary and randomize more   on - off"},
    {210, 300, "show computers thinking   on - off"},
    {210, 318, "show move-list            on - off"},
    {210, 336, "perspective               3d - 2d"},
    {210, 354, "ponder in your time       on - off"},
    {210, 372, "1000nodes per screenframe 10-30-60"},
    {210, 390, "write data to log-file    on - off"},
    {210, 402, "t3dlog.txt will be overwritten when turned on."},
    {210, 425, "size and height of the boardpieces"},
    {210, 436, "90  95  100 105 110 115 120 125 130 135 140 145 150"},
    {210, 462, "flying speed"},
    {210, 486, "50  75  100 125"},
    {440, 365, "surrounding"},
    {440, 377, " none      room      dots"},
    {440, 392, "board-colour"},
    {440, 404, "stone      wood     green      blue"},
    {440, 419, "white pieces         black pieces"},
    {440, 431, " wood     white      dark     light"},
    {530, 454, "captured pieces"},
    {530, 462, "next to board"},
    {530, 486, "on   off"},
    {449, 116, "inf"},
    {490, 107, "game in"},
    {545, 107, "+"},
    {575, 107, "-"},
};

// Labels of time-control rows 1..16.
constexpr const char* RowLabels[16] = {
    "40 moves in 120 minutes", "40 moves in 90 minutes", "40 moves in 60 minutes", "40 moves in 40 minutes",
    "40 moves in 20 minutes",  "40 moves in 10 minutes", "40 moves in 5 minutes",  "game in 120 minutes",
    "game in 90 minutes",      "game in 60 minutes",     "game in 45 minutes",     "game in 25 minutes",
    "game in 15 minutes",      "game in 10 minutes",     "game in 5 minutes",      "game in 3 minutes",
};

// 13 scale boxes cover 0.90 to 1.50 in steps of 0.05; 4 speed boxes cover 0.50 to 1.25 in steps of
// 0.25.
constexpr int PieceScaleBoxes = 13, FlyingSpeedBoxes = 4;
// Time-control row k, 0 to 16, has its box at x 470 and y 105 + 15k, so row 3 sits at y 150; the
// inf box shares row 0's line.
constexpr int16_t InfBoxX = 450, RowBoxX = 470, RowBoxTop = 105, RowStep = 15;
constexpr int16_t PlusBoxX = 550, MinusBoxX = 580;

bool OnBox(int32_t x, int32_t y) {
    return MouseIn(x, y, x + BoxSize, y + BoxSize);
}

double PieceScaleOf(int k) {
    return 0.9 + 0.05 * k;
}
double FlyingSpeedOf(int k) {
    return 0.5 + 0.25 * k;
}

void DrawPage() {
    DrawMenuPanel("                    options");
    const uint16_t text = GetPaletteColour(TextColour);
    for (const PageText& t : PageTexts) DrawText(t.X, t.Y, t.Text, text, 1);
    const bool view3D = Scene.Perspective3D == 1;
    DrawText(401, 326, "flip-2dboard", GetPaletteColour(view3D ? DisabledColour : TextColour), 1);

    for (const OptionBox& b : OptionBoxes) {
        // In the 3D view both flip boxes show unset and the label is greyed, and ApplyBox ignores
        // clicks on them there.
        const bool shown = !(b.Action == Effect::Flip && view3D);
        DrawCheckBox(b.X, b.Y, shown && *b.Option == b.Value ? 1 : 0);
    }
    // Doubles: a box is set when the value lies near the box's own.
    for (int k = 0; k < PieceScaleBoxes; k++) {
        const double s = Pieces.PieceScale;
        // Box k is set for a scale within 0.03 of 0.90 + 0.05k. A clicked value such as 1.00 lies
        // only in box 2's window, 0.97 to 1.03.
        DrawCheckBox(211 + 16 * k, 445, 0.87 + 0.05 * k < s && s < 0.93 + 0.05 * k ? 1 : 0);
    }
    for (int k = 0; k < FlyingSpeedBoxes; k++) {
        const double s = Game.FlyingSpeed;
        // Here the window is 0.1 either side, so 1.25 sets box 3 (1.15 to 1.35).
        DrawCheckBox(211 + 16 * k, 472, 0.4 + 0.25 * k < s && s < 0.6 + 0.25 * k ? 1 : 0);
    }

    DrawCheckBox(InfBoxX, RowBoxTop, TC.TimeControlIndex == AnalysisRow ? 1 : 0);
    for (int k = 0; k <= 16; k++)
        DrawCheckBox(RowBoxX, RowBoxTop + RowStep * k, TC.TimeControlIndex == k ? 1 : 0);
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, TC.CustomMinutes).ptr;
    // The custom row's minutes sit after "game in", between the row 0 box and the plus box.
    DrawText(525, 107, std::string_view(digits, size_t(end - digits)), text, 1);
    DrawCheckBox(PlusBoxX, RowBoxTop, 0);
    DrawCheckBox(MinusBoxX, RowBoxTop, 0);
    // Row k's label goes at y 107 + 15k, two pixels below its box.
    for (int k = 1; k <= 16; k++) DrawText(490, int16_t(107 + RowStep * k), RowLabels[k - 1], text, 1);

    DrawBackButton();
}

// Runs the box's effect, then writes its value. PlaySide and Perspective compare against the old
// value first, so they react only to a change. Flip returns without writing while the 3D view is
// on.
void ApplyBox(const OptionBox& b) {
    uint8_t& option = *b.Option;
    switch (b.Action) {
    case Effect::Stored: break;
    case Effect::PlaySide:
        if (option != b.Value) Game.NewGameRequested = 1;
        break;
    case Effect::Realistic: SetRealisticTime(b.Value); break;
    // Values 0, 1 and 2 become styles 2, 4 and 6, so risky gives 4.
    case Effect::Speculative: SetSpeculativeStyle(uint8_t(2 + 2 * b.Value)); break;
    case Effect::Vary: SetVaryMoves(b.Value); break;
    case Effect::Logging: SetLogging(b.Value); break;
    case Effect::Perspective:
        // Only a change of view moves a camera, so a 2D camera never replaces the kept 3D one.
        if (b.Value == 1 && option == 0) Scene.View = Game.Saved3DCamera;
        if (b.Value == 0 && option == 1) Game.Saved3DCamera = Scene.View;
        break;
    case Effect::Flip:
        if (Scene.Perspective3D == 1) return;
        break;
    }
    option = b.Value;
}

// A new row for the clock; on the computer's turn its pending move gets the new row's budget.
void ChooseRow(int k) {
    SelectTimeControlRow(k);
    // Turn state 0 is the computer's, as ChargePolledSecond counts it.
    if (GetTurnState() == 0) ComputeMoveTime(TC.ClockSeconds);
}

// Tests every clickable region for the one press. Scale and speed are stored as the exact values
// PieceScaleOf and FlyingSpeedOf give, which the drawing windows then match.
void HandleClick() {
    for (const OptionBox& b : OptionBoxes)
        if (OnBox(b.X, b.Y + b.HitShift)) ApplyBox(b);
    for (int k = 0; k < PieceScaleBoxes; k++)
        if (OnBox(211 + 16 * k, 445)) Pieces.PieceScale = PieceScaleOf(k);
    for (int k = 0; k < FlyingSpeedBoxes; k++)
        if (OnBox(211 + 16 * k, 472)) Game.FlyingSpeed = FlyingSpeedOf(k);

    if (OnBox(InfBoxX, RowBoxTop)) ChooseRow(AnalysisRow);
    // Rows 0 to 16, where row 0 is the custom row, shown as "game in" with CustomMinutes.
    for (int k = 0; k <= 16; k++)
        if (OnBox(RowBoxX, RowBoxTop + RowStep * k)) ChooseRow(k);
    // Row 0 is rebuilt, not chosen: a running custom control keeps its values until chosen again.
    if (OnBox(PlusBoxX, RowBoxTop)) ChangeCustomMinutes(+2);
    if (OnBox(MinusBoxX, RowBoxTop)) ChangeCustomMinutes(-2);

    // RunMenuScreen has already passed page 0 this frame, so the main page first shows on the next
    // frame.
    if (IsOnBackButton()) Game.MenuPage = 0;
}

} // namespace

// Drawing comes before the click, so this frame's boxes show the values from before it. The latch
// is set even when the press hit nothing.
void RunOptionsPage() {
    DrawPage();
    if (!IsMenuClick()) return;
    HandleClick();
    Game.ClickLatch = 1;
}
