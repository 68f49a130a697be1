// The menu's pages beside the main page. Each draws its page over what is there and handles the
// page's click (IsMenuClick); RunMenuScreen calls them in page order.
#pragma once

void RunOptionsPage(); // MenuPage 1
void RunSavePage();    // MenuPage 2
void RunHelpPage();    // MenuPage 3
void RunEditorPage();  // MenuPage 4
// The main page's "edit boardposition": a running ponder search ended, the editor prepared from
// the game's position, MenuPage 4.
void EnterBoardEditor();
