// Fixed-point sine and cosine tables, one entry per 1/64 degree, scaled by 32767.
#pragma once
#include <cstdint>

constexpr int TrigTableSize = 23041;

struct TrigTables {
    // Entry i: trunc(32767 cos a) and trunc(32767 sin a) with a = (23040 - i) / 64 degrees.
    // Index trunc(64 x angle) reads cos(angle) and -sin(angle).
    int16_t CosTable[TrigTableSize] = {};
    int16_t SinTable[TrigTableSize] = {};
};
extern TrigTables Trig;

void FillTrigTables();

// Angles 0..360 degrees.
double CosDeg(double angle);
double SinDeg(double angle);
