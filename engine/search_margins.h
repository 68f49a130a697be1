// Margins and ordering scores of the move lists and the time limit that differ between the builds;
// one profile per build, beside the score profile.
#pragma once
#include <cstdint>

struct SearchMarginProfile {
    // Capture list: a capture stays when the node's score plus the captured value beats the
    // bound by less than the margin; captures onto the last move's square get the wider one.
    int16_t CaptureMarginFactor;     // x SpeculativeFactor
    int16_t RecaptureMarginFactor;   // x SpeculativeFactor
    int16_t RecaptureMarginExtra;    // with more than FewPieces pieces on the board
    int16_t RecaptureMarginFewExtra; // with FewPieces or fewer
    uint8_t FewPieces;
    int16_t GoodCaptureValue; // a capture whose value passes this is good

    // Root ordering.
    int16_t RootCaptureScore;          // minus the index, so captures keep their order
    int16_t RootPreferredScore;        // hash move; remembered moves A and B get 1 and 2 less
    int16_t RootCapturableFactor;      // x SpeculativeFactor, lost by a piece that can be taken
    int16_t RootCheckFactor;           // x SpeculativeFactor, gained by a check
    int16_t RootCheapestAttackerStart; // start of the search for the cheapest attacker

    // Time limit: PreviousRootScore is set to this when the limit goes to ten times the target.
    int16_t TimeScoreMarker;

    // Thinking line: the contempt is taken out of scores strictly inside this band.
    int16_t ThinkingContemptBand;
};

constexpr SearchMarginProfile Margins24{75, 150, 2, 202, 6, 80, 26000, 28000, 3, 2, 1000, 31000, 28000};

// The profile of this build.
extern SearchMarginProfile Margins; // engine/builds.h
