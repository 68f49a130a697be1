#include "engine/timelimit18.h"

void ComputeTimeLimit18() {}
