#include "engine/evaluate18.h"

RootNoiseState RootNoise;

int16_t EvaluatePosition18() {
    return -1;
}
int16_t ComputeMaterialBalance18() {
    return 0;
}
void PrepareEvaluation18() {}
