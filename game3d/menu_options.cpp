#include "game3d/menu_pages.h"

void RunOptionsPage() {}
