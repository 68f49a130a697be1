#include "game3d/game_state.h"
#include "game3d/menu_pages.h"

void RunEditorPage() {}
void EnterBoardEditor() {
    Game.MenuPage = 4;
}
