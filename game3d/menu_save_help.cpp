#include "game3d/menu_pages.h"

void RunSavePage() {}
void RunHelpPage() {}
