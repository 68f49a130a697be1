// The builds of the console engine (2.4, 2.1, 2.0, 1.8) from one code base. Every difference is a
// value of the build's constant profile; each program's main picks its profile once, before
// anything else runs (SelectBuild), and the engine reads the active copies below.
#pragma once
#include <cstdint>

#include "engine/console/front_profile.h"
#include "engine/evaluate_values.h"
#include "engine/scores.h"
#include "engine/search_margins.h"

// Rules that the earlier builds handle differently. The first-named value of each is 2.4's.
struct RuleProfile {
    // Configuration keys.
    uint8_t SpeculativeDefault; // SpeculativeFactor without "spe"
    uint8_t SpeculativeOne;     // "spe 1"
    uint8_t SpeculativeTwo;     // "spe 2"
    uint8_t StrengthLevels;     // highest "slw" value
    bool KibitzKey, VideoKey, ContemptKey;
    bool OldHashSizing; // the allocation line announces 75,000 entries more, the table holds 125,000 fewer

    // Start-up and files.
    bool StartUpWait;  // waits one second after the clock starts
    bool CheckedFiles; // a failed file operation ends the program
    const char* KibitzGreeting;

    // Protocol and output.
    bool HasUndo;
    bool QueenPromotionOnly;
    bool CastlingFromFenOnly; // "setboard" takes the castling letters without looking at the board
    bool PromotionLetterInMove;
    bool DepthKibitzLine; // 2.4's "depth:" kibitz line; else the "ply:" line with the q-node share
    bool InsufficientMaterialClaim;
    const char* MateClaimBlack; // claim and log line when side ... has mated
    const char* MateLogBlack;
    const char* MateClaimWhite;
    const char* MateLogWhite;
    const char* QNodesText; // statistics line
    const char* QNodesLog;

    // Thinking line.
    const char* ThinkingHeader;
    uint8_t ThinkingDepthOffset; // the first column shows IterationDepth minus this
    uint8_t ThinkingScoreWidth;
    int16_t ThinkingMateLimit; // the mate marker for MateBand < |score| < this
    int16_t ThinkingMateBase;  // its move count: (base - |score|) div 2

    // Score scale beyond the score profile.
    int16_t NullMateBand; // rule N: no null move with the bound beyond it
    int16_t MateStopLoss; // the mate rule: RootScore + this < D for a loss
    int16_t MateStopWin;  // this - RootScore < D for a win

    // Root.
    bool AspirateFirstIteration; // the first iteration already searches the aspiration window
    bool NullWindowAlways;       // a new best root score always narrows the window (2.4: from D = 3)
    bool RootKeepsPreviousScore; // a new best root score leaves PreviousRootScore alone
    uint8_t RecentreAfterDepth;  // re-centring only when D exceeds this
    uint8_t RecentrePrintAfter;  // re-centrings print when D exceeds this
    uint8_t EarlyPrintBelow;     // the thinking line at an iteration end with D below this
    uint8_t DepthLimitOffset;    // "sd" stops when DepthLimit = D - this
    bool NoiseByRootMove;        // the noise table moves with the root moves

    // Node search.
    bool CountAtLoopStart; // nodes are counted at the start of the move loop
    bool ShiftKillersAlways;
    uint8_t CheckCredit; // credit per check, and its unit (eighths or plies)
    uint8_t CreditUnit;
    bool CappedCredit; // c(p) is 0 below 2 and at most 14; the credit test reads one less

    // Selective search.
    uint8_t ChecksPly;         // 0 as 2.4; 1 beyond the horizon only, no mode; 2 none
    int16_t NullLeadExtra;     // the null move's extra reduction: lead > factor x s + this
    uint8_t VerificationPlies; // verification when p + this < D
    bool OldCheckExtension;
    bool CheckExtensionDepthCap; // two-reply checks only while p < D + 2 + c(p)
    uint8_t MaterialCutoff;      // 0 as 2.4; 1 at the horizon; 2 none
    uint8_t RecaptureRule;       // 0 as 2.4; 1 2.1; 2 2.0; 3 1.8
    uint8_t NullCheckRule;       // 0 as 2.4; 1 without the credit; 2 1.8's conditions
    bool CapturesFromMoveGenerator;
    bool DirectRecaptures;       // the captures-on-square list decides by itself
    int16_t OnSquareBoundFactor; // it stays empty below the bound + 2 - factor x s

    // Root ordering: 0 as 2.4; 1 flat check and capturable corrections; 2 checks only, captures too.
    uint8_t RootOrderRule;

    // Evaluation.
    bool OldEvaluationTerms; // islands, mobility and knight corrections of 2.1 and 2.0; no P4,
                             // pawn-ending step or trapped bishops
    uint8_t SecondLazyExit;  // 0 after the trapped bishops; 1 after the pawn structure; 2 none
    bool HasContempt;
    int16_t (*Evaluate)(); // the build's own evaluation, null for the common one
    void (*TimeLimit)();   // the build's own time limit, null for the common one

    // Piece-square tables.
    bool KnightTableCorrections;
    int16_t KnightFarCorners; // (7, 0) and (7, 7)
    int16_t KnightRow5Base;
    int16_t RookRow5Extra;
    int16_t RookRow6;
};

struct BuildProfile {
    ScoreProfile Scores;
    TimeProfile Time;
    SearchProfile Search;
    SearchMarginProfile Margins;
    EvalProfile Eval;
    FrontEndProfile Front;
    RuleProfile Rules;
};

extern const BuildProfile Build24, Build21, Build20, Build18;

// The active build: a pointer to its profile and the rules (the other parts are copied into
// Scores, TimeRules, SearchConsts, Margins, EvalValues and Front).
extern const BuildProfile* ActiveBuild;
extern RuleProfile Rules;

// Makes `build` the active one; the piece tables must be built afterwards.
void SelectBuild(const BuildProfile& build);

// For tests: the build is active for the scope's lifetime, then 2.4 again.
struct BuildScope {
    explicit BuildScope(const BuildProfile& build) { SelectBuild(build); }
    ~BuildScope() { SelectBuild(Build24); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};
