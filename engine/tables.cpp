#include "engine/tables.h"

void BuildPieceTables() {}
