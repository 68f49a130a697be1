/*
 * Builds the fixed-point sine and cosine tables and reads them back as doubles for whole or
 * fractional degrees. FillTrigTables must run before CosDeg or SinDeg.
 */
#include "graphics/trig.h"

#include <cassert>
#include <cmath>

TrigTables Trig;

void FillTrigTables() {
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int i = 0; i < TrigTableSize; i++) {
        // The index runs backwards: i 0 holds 360 degrees and i 23040 holds 0 degrees.
        long double a = (23040 - i) / 64.0L * pi / 180.0L;
        Trig.CosTable[i] = int16_t(std::trunc(32767.0L * std::cos(a)));
        Trig.SinTable[i] = int16_t(std::trunc(32767.0L * std::sin(a)));
    }
}

double CosDeg(double angle) {
    // For example, angle 90 gives index 17280, whose table angle is (23040 - 17280) / 64 = 90.
    int index = int(std::trunc(23040 - 64 * angle));
    assert(index >= 0 && index < TrigTableSize);
    return Trig.CosTable[index] / 32767.0;
}

double SinDeg(double angle) {
    int index = int(std::trunc(23040 - 64 * angle));
    assert(index >= 0 && index < TrigTableSize);
    return Trig.SinTable[index] / 32767.0;
}
