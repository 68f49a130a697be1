// Extension credits of a node, by the build: 2.4, 2.1 and 2.0 count eighths of a ply (7 per
// check), 1.8 counts whole plies, capped.
#pragma once
#include <cstdint>

#include "engine/builds.h"
#include "engine/search_state.h"

// c(p): the credit in whole plies.
inline int ExtensionCredit(uint8_t p) {
    const int v = Sr.ExtensionEighths[p];
    if (!Rules.CappedCredit) return v / 8;
    if (v <= 1) return 0;
    return v - 1 < 14 ? v - 1 : 14;
}

// e(p): the credit of the extension rule's credit test (1.8 reads it uncapped).
inline int ExtensionCreditForTest(uint8_t p) {
    return Rules.CappedCredit ? Sr.ExtensionEighths[p] - 1 : Sr.ExtensionEighths[p] / 8;
}
