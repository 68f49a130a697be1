// The save page (five PGN files) and the help page.
#include <string>

#include "game3d/engine_unit/pgn_log.h"
#include "game3d/engine_unit/time_controls.h"
#include "game3d/game_state.h"
#include "game3d/menu.h"
#include "game3d/menu_pages.h"
#include "graphics/font.h"
#include "graphics/surface.h"

namespace {

// Palette index for the body text of both pages; DrawText receives it through GetPaletteColour.
constexpr uint8_t TextColour = 28;
constexpr int SaveSlots = 5;

// The leading spaces are part of each label. Entry k must name the file that a click on button k
// saves, because the click handler builds that name as "game" followed by k + 1.
constexpr const char* SlotTexts[SaveSlots] = {
    "                   game1.pgn", "                   game2.pgn", "                   game3.pgn",
    "                   game4.pgn", "                   game5.pgn",
};

// One line of help text, drawn at x 210. Y is a layout position, which DrawText scales for high
// resolution.
struct HelpLine {
    int16_t Y;
    const char* Text;
};

// Paragraphs are separated by a 20-pixel step in Y instead of the usual 10; the text itself has no
// line breaks.
constexpr HelpLine HelpLines[] = {
    {180, "my program knows all the rules of chess including en-passant the rules for castling and"},
    {190, "underpromotions. it understands the rules for draw such as 3x repetition the 50 move rule and"},
    {200, "stalemate. take a look at chess-documentation or the readme.txt for more info about the rules"},
    {210, "of chess."},
    {230, "the controls are simple. just click a square to select a piece and then click on the destination"},
    {240, "square you want to move the piece to. tarvenox checks to see if the move is legal so you can"},
    {250, "not play illegal moves. when you are unable to move make sure that its your turn to move and"},
    {260, "that your king is not currently in check."},
    {280, "you are able to move and fly around freely in the 3d enviroment. hold down the right mouse"},
    {290, "button or spacebar and move the mousecursor across the screen to change viewingdirection."},
    {300, "then press the up-down-left-right arrows on the keyboard to fly in your desired direction."},
    {310, "when in a game press the escape key or click the button in the upper-left corner of the"},
    {320, "screen to return to main menu.   "},
    {330, "click options in the main menu to change settings. click on the small squares to select your"},
    {340, "options. they will be put in effect when you resume or start a new game."},
    {360, "click edit boardposition to create a new position on the chessboard you wish to play from."},
    {370, "select the type of piece you want to put on the board on the right of the screen. place them on"},
    {380, "the small board by selecting a square and clicking. you can select your playside and side to"},
    {390, "move. also you can set castlingrights and if an en-passant capture should be possible next move."},
    {400, "castlingrights set will only be possible if the king and appropriate rook are in their original"},
    {410, "locations. the same goes for setting en-passant. click resume current game to use the edited"},
    {420, "position. the playingtimes will automaticly be set to 0 when you visit edit boardposition."},
    {440, "hope you will enjoy my program."},
};

} // namespace

// Runs on every menu frame. It redraws the whole page and only then looks at a click, so that the
// page is shown even when there is no click.
void RunSavePage() {
    DrawMenuPanel("                  save to pgn");
    DrawText(210, 130,
             "select one of the following filenames to save your game. existing files will be overwritten.",
             GetPaletteColour(TextColour), 1);
    // The file buttons stand 20 lower than the main page's.
    for (int k = 0; k < SaveSlots; k++)
        DrawMenuButton(171 + 50 * k, SlotTexts[k], 210, int16_t(180 + 50 * k));
    DrawBackButton();
    if (!IsMenuClick()) return;
    for (int k = 0; k < SaveSlots; k++) {
        // The hit box for slot k runs from x 280 to 520 and from y 170 + 50k to 202 + 50k. For k =
        // 2 that is y 270..302, around the button drawn at y 280.
        if (!MouseIn(280, 170 + 50 * k, 520, 202 + 50 * k)) continue;
        // Saves with the current time-control text, then goes back to the main page.
        SavePgn("game" + std::to_string(k + 1), TC.CurrentTimeControlText);
        Game.MenuPage = 0;
    }
    if (IsOnBackButton()) Game.MenuPage = 0;
    // Set after any accepted click, including one that hit no button.
    Game.ClickLatch = 1;
}

// Draws the help text each frame; only the back button reacts to a click.
void RunHelpPage() {
    DrawMenuPanel("                 help and info");
    const uint16_t text = GetPaletteColour(TextColour);
    for (const HelpLine& line : HelpLines) DrawText(210, line.Y, line.Text, text, 1);
    DrawBackButton();
    if (!IsMenuClick()) return;
    // A click anywhere else leaves MenuPage unchanged, but the latch below is still set.
    if (IsOnBackButton()) Game.MenuPage = 0;
    Game.ClickLatch = 1;
}
