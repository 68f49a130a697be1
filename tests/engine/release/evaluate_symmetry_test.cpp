// Colour symmetry of the evaluation over many random games.
#include <gtest/gtest.h>

#include "../evaluate_util.h"
#include "../playout_util.h"
#include "engine/settings.h"

TEST(EvaluateRelease, ColourSymmetryAlongManyRandomGames) {
    for (int factor : {2, 6}) {
        StartFreshEngine();
        Cfg.VaryMoves = 0;
        Cfg.Contempt = 0;
        Cfg.SpeculativeFactor = uint8_t(factor);
        ExpectSymmetryAlongRandomGames(100, 30, 160);
    }
}
