// The time after which the search plays its move, recomputed at every slice end.
#pragma once
#include <cstdint>

// value x num / den rounded to the nearest integer in exact integer arithmetic; a tie (a fraction of
// exactly one half) goes away from zero, so 3.5 gives 4 and -3.5 gives -4. den must be positive.
int64_t RoundScaled(int64_t value, int64_t num, int64_t den);

// Sets TimeLimit from the clock state and the root state of the search.
void ComputeTimeLimit();
