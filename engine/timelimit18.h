// The time limit of the 1.8 build, computed at every slice end.
#pragma once

void ComputeTimeLimit18();
