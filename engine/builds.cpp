/*
 * Holds the constant profiles of four builds and the active copies that the rest of the engine
 * reads. Rules24 names every rule field; the older rule sets come from constexpr functions that
 * copy it and change fields, with Older2 holding what 2.1 and 2.0 share, and 1.8 starting from
 * Older2 and changing more. Each BuildProfile bundles scores, time, search, margins, evaluation
 * values, front end and rules. SelectBuild copies every part of one build into the globals.
 */
#include "engine/builds.h"

#include "engine/evaluate18.h"
#include "engine/evaluate21.h"
#include "engine/timelimit18.h"

namespace {

// "Tarvenox 2.x chess engine by Quendrick"; the version digits are codes 30 + digit.
#define TARVENOX_BANNER(major, minor)                                                                        \
    {                                                                                                        \
        BannerCapital + 20, 1, 18, 22, 5, 14, 15, 24, 100, 30 + (major), 101, 30 + (minor), 100, 3, 8, 5,    \
            19, 19, 100, 5, 14, 7, 9, 14, 5, 100, 2, 25, 100, BannerCapital + 17, 21, 5, 14, 4, 18, 9, 3, 11 \
    }
// Each build keeps its own banner array; the list ends without a zero, so its length travels
// separately as sizeof, which equals the element count for uint8_t.
constexpr uint8_t Banner21[] = TARVENOX_BANNER(2, 1);
constexpr uint8_t Banner20[] = TARVENOX_BANNER(2, 0);
constexpr uint8_t Banner18[] = TARVENOX_BANNER(1, 8);
#undef TARVENOX_BANNER

// One text shared by the 2.1, 2.0 and 1.8 front ends.
constexpr const char* OldHashRange =
    "Size has to be a minimum of 4 MB, to a maximum of 64 MB. Switching to 8 MB";

constexpr RuleProfile Rules24{
    .SpeculativeDefault = 2,
    .SpeculativeOne = 4,
    .SpeculativeTwo = 6,
    .StrengthLevels = 3,
    .KibitzKey = true,
    .VideoKey = true,
    .ContemptKey = true,
    .OldHashSizing = false,
    .StartUpWait = false,
    .CheckedFiles = false,
    .KibitzGreeting = "tellics kibitz Tarvenox 2.4 by Quendrick, is ready to play! Goodluck",
    .HasUndo = false,
    .QueenPromotionOnly = false,
    .CastlingFromFenOnly = false,
    .PromotionLetterInMove = true,
    .DepthKibitzLine = true,
    .InsufficientMaterialClaim = true,
    .MateClaimBlack = "0-1 {Tarvenox claims: Black gave checkmate}",
    .MateLogBlack = "Game-result: 0-1 Black gave checkmate",
    .MateClaimWhite = "1-0 {Tarvenox claims: White gave checkmate}",
    .MateLogWhite = "Game-result: 1-0 White gave checkmate",
    .QNodesText = "  (q-nodes:",
    .QNodesLog = "q-nodes: ",
    .ThinkingHeader = "Ply Score  Time     Nodes      Best move and expected line",
    .ThinkingDepthOffset = 1,
    .ThinkingScoreWidth = 7,
    .ThinkingMateLimit = 30000,
    .ThinkingMateBase = 30000,
    .NullMateBand = 29000,
    .MateStopLoss = 30000,
    .MateStopWin = 29999,
    .AspirateFirstIteration = false,
    .NullWindowAlways = false,
    .RootKeepsPreviousScore = false,
    .RecentreAfterDepth = 0,
    .RecentrePrintAfter = 4,
    .EarlyPrintBelow = 0,
    .DepthLimitOffset = 1,
    .NoiseByRootMove = false,
    .CountAtLoopStart = false,
    .ShiftKillersAlways = false,
    .CheckCredit = 7,
    .CreditUnit = 8,
    .CappedCredit = false,
    .ChecksPly = 0,
    .NullLeadExtra = 0,
    .VerificationPlies = 3,
    .OldCheckExtension = false,
    .CheckExtensionDepthCap = false,
    .MaterialCutoff = 0,
    .RecaptureRule = 0,
    .NullCheckRule = 0,
    .CapturesFromMoveGenerator = false,
    .DirectRecaptures = false,
    .OnSquareBoundFactor = 0,
    .RootOrderRule = 0,
    .OldEvaluationTerms = false,
    .SecondLazyExit = 0,
    .HasContempt = true,
    .Evaluate = nullptr,
    .TimeLimit = nullptr,
    .KnightTableCorrections = true,
    .KnightFarCorners = -18,
    .KnightRow5Base = 3,
    .RookRow5Extra = 1,
    .RookRow6 = 7,
};

// What 2.1 and 2.0 share against 2.4.
constexpr RuleProfile Older2(const char* greeting) {
    // Every field not assigned below keeps its 2.4 value, so a field added to Rules24 reaches all
    // three older builds unless one of them overrides it.
    RuleProfile r = Rules24;
    r.OldHashSizing = true;
    r.KibitzGreeting = greeting;
    r.DepthKibitzLine = false;
    r.InsufficientMaterialClaim = false;
    r.ThinkingDepthOffset = 0;
    // The mate figures move as a group: limit and base 32000, null band 31000, loss 31999 and win
    // 31998, against 2.4's 30000, 30000, 29000, 30000 and 29999.
    r.ThinkingMateLimit = 32000;
    r.ThinkingMateBase = 32000;
    r.NullMateBand = 31000;
    r.MateStopLoss = 31999;
    r.MateStopWin = 31998;
    r.AspirateFirstIteration = true;
    r.NullWindowAlways = true;
    r.RecentreAfterDepth = 2;
    r.RecentrePrintAfter = 0;
    r.EarlyPrintBelow = 3;
    r.DepthLimitOffset = 0;
    r.ChecksPly = 1;
    r.NullLeadExtra = 74;
    r.OldCheckExtension = true;
    r.CheckExtensionDepthCap = true;
    r.MaterialCutoff = 1;
    r.NullCheckRule = 1;
    r.DirectRecaptures = true;
    r.OnSquareBoundFactor = 75;
    r.OldEvaluationTerms = true;
    // 2.0 keeps this evaluation function, as MakeRules20 does not replace it; TimeLimit stays null
    // for both.
    r.Evaluate = EvaluatePosition21;
    r.KnightTableCorrections = false;
    return r;
}

constexpr RuleProfile MakeRules21() {
    RuleProfile r = Older2("tellics kibitz Tarvenox 2.1 by Quendrick, is ready to play! Goodluck");
    // 2.1 differs from Older2 only in RecaptureRule 1 and SecondLazyExit 1.
    r.RecaptureRule = 1;
    r.SecondLazyExit = 1;
    return r;
}

constexpr RuleProfile MakeRules20() {
    RuleProfile r = Older2("tellics kibitz Tarvenox 2.0 by Quendrick, is ready to play! Goodluck");
    // 2.0 drops the contempt key and contempt, takes castling from FEN only, and uses rule 2 for
    // recaptures and lazy exit and rule 1 for root order.
    r.ContemptKey = false;
    r.CastlingFromFenOnly = true;
    r.RecaptureRule = 2;
    r.RootOrderRule = 1;
    r.SecondLazyExit = 2;
    r.HasContempt = false;
    r.KnightFarCorners = -2;
    return r;
}

constexpr RuleProfile MakeRules18() {
    // 1.8 passes no greeting; AnnounceNewGame prints a kibitz greeting only when it is not null.
    RuleProfile r = Older2(nullptr);
    r.SpeculativeDefault = 1;
    r.SpeculativeOne = 3;
    r.SpeculativeTwo = 5;
    r.StrengthLevels = 2;
    r.KibitzKey = false;
    r.VideoKey = false;
    r.ContemptKey = false;
    r.StartUpWait = true;
    r.CheckedFiles = true;
    r.HasUndo = true;
    r.QueenPromotionOnly = true;
    r.PromotionLetterInMove = false;
    r.MateClaimBlack = "0-1 {Tarvenox claims: Black has mated}";
    r.MateLogBlack = "Game-result: 0-1 Black has mated";
    r.MateClaimWhite = "1-0 {Tarvenox claims: White has mated}";
    r.MateLogWhite = "Game-result: 1-0 White has mated";
    r.QNodesText = "  (Q-nodes:";
    r.QNodesLog = "Q-nodes: ";
    r.ThinkingHeader = "Ply Score Time     Nodes      Best move and expected line";
    r.ThinkingScoreWidth = 6;
    r.ThinkingMateLimit = 10000;
    r.ThinkingMateBase = 10001;
    r.NullMateBand = 8000;
    r.MateStopLoss = 10000;
    r.MateStopWin = 9999;
    r.RootKeepsPreviousScore = true;
    // Some fields that Older2 changed are put back here for 1.8: RecentrePrintAfter to 2.4's 4
    // and, further down, CheckExtensionDepthCap to false.
    r.RecentrePrintAfter = 4;
    r.NoiseByRootMove = true;
    r.CountAtLoopStart = true;
    r.ShiftKillersAlways = true;
    r.CheckCredit = 1;
    r.CreditUnit = 1;
    r.CappedCredit = true;
    r.ChecksPly = 2;
    r.NullLeadExtra = 70;
    r.VerificationPlies = 2;
    r.CheckExtensionDepthCap = false;
    r.MaterialCutoff = 2;
    r.RecaptureRule = 3;
    r.NullCheckRule = 2;
    r.CapturesFromMoveGenerator = true;
    r.OnSquareBoundFactor = 70;
    r.RootOrderRule = 2;
    r.SecondLazyExit = 2;
    r.HasContempt = false;
    // 1.8 is the one build with both an evaluation function and a time-limit function of its own.
    r.Evaluate = EvaluatePosition18;
    r.TimeLimit = ComputeTimeLimit18;
    r.KnightFarCorners = -2;
    r.KnightRow5Base = 2;
    r.RookRow5Extra = 0;
    r.RookRow6 = 6;
    return r;
}

// The 2.x front ends share file names and messages; the fields are positional, so their order must
// match FrontEndProfile's members.
constexpr FrontEndProfile OldFront(const char* name, const char* header, const uint8_t* banner,
                                   int bannerLength) {
    return FrontEndProfile{
        name,
        header,
        "TConfig.txt",
        "Tarvenox.log",
        "Tarvenox.bk",
        "Configuration-file (TConfig.txt) not found!",
        "Reading settings from configuration-file (TConfig.txt)",
        "Openingbook (Tarvenox.bk) not found!",
        "Openingbook found (Tarvenox.bk)",
        2,
        8000000,
        OldHashRange,
        true,
        banner,
        bannerLength,
    };
}

// Positional like the front end: each number lands in the SearchProfile member at its place, and
// this one set serves both 2.1 and 2.0.
constexpr SearchProfile Search2x{32001, 32000, 32001, 32002, 32400, 75,  240, 50,  150, 800, 8,  12,
                                 6,     0,     4,     75,    160,   425, 75,  100, 200, 40,  55, 14};
constexpr SearchProfile Search18{10002, 10001, 10002, 10003, 12000, 80, 240, 50,  150, 800, 8,  34,
                                 6,     0,     3,     0,     0,     0,  70,  100, 200, 40,  55, 14};

} // namespace

// 2.4's parts come from its own named constants, while the older builds write theirs inline.
const BuildProfile Build24{Scores24, Time24, Search24, Margins24, EvalValues24, Front24, Rules24};

// 2.1 and 2.0 share time values and search constants; their score lists differ only in the fourth
// entry, 82 against 100.
const BuildProfile Build21{
    {31000, 32000, 32500, 82, 305, 310, 480, 960, 5000},
    {500, 52, 72},
    Search2x,
    {75, 75, 150, 425, 6, 80, 28000, 30000, 3, 2, 1000, 32400, 30000},
    {75, 375, 7, 64, 12, 32000, 40, 11, 150, 260, 280, 40, 60},
    OldFront("Tarvenox 2.1", "Tarvenox 2.1 By Quendrick                   Log-file", Banner21,
             sizeof(Banner21)),
    MakeRules21(),
};

// Against 2.1, the margins differ in four entries (20000, 5, 4 and 0) and the evaluation values in
// one (14).
const BuildProfile Build20{
    {31000, 32000, 32500, 100, 305, 310, 480, 960, 5000},
    {500, 52, 72},
    Search2x,
    {75, 75, 150, 425, 6, 80, 20000, 30000, 5, 4, 1000, 32400, 0},
    {75, 375, 7, 64, 14, 32000, 40, 11, 150, 260, 280, 40, 60},
    OldFront("Tarvenox 2.0", "Tarvenox 2.0 By Quendrick                   Log-file", Banner20,
             sizeof(Banner20)),
    MakeRules20(),
};

// 1.8's front end is written out in full, with lower-case file names and false where OldFront
// passes true.
const BuildProfile Build18{
    {9000, 25000, 25000, 100, 305, 310, 480, 940, 5000},
    {500, 40, 85},
    Search18,
    {70, 0, 350, 350, 6, 80, 10000, 25000, 0, 4, 1000, 12000, 0},
    {0, 0, 7, 0, 15, 25000, 40, 11, 150, 280, 290, 40, 60},
    FrontEndProfile{
        "Tarvenox 1.8",
        "Tarvenox 1.8 By Quendrick                   Log-file",
        "tarvenox.txt",
        "tarvenox.log",
        "tarvenox.bk",
        "Configuration-file (tarvenox.txt) not found!",
        "Reading settings from configuration-file (tarvenox.txt)",
        "Openingbook (tarvenox.bk) not found!",
        "Openingbook found (tarvenox.bk)",
        2,
        8000000,
        OldHashRange,
        false,
        Banner18,
        static_cast<int>(sizeof(Banner18)),
    },
    MakeRules18(),
};

// The active copies, 2.4 until a main picks another build.
ScoreProfile Scores = Scores24;
TimeProfile TimeRules = Time24;
SearchProfile SearchConsts = Search24;
SearchMarginProfile Margins = Margins24;
EvalProfile EvalValues = EvalValues24;
FrontEndProfile Front = Front24;
RuleProfile Rules = Rules24;
// ActiveBuild points at the constant profile while the globals above are copies, so changes to the
// copies do not show through ActiveBuild.
const BuildProfile* ActiveBuild = &Build24;

void SelectBuild(const BuildProfile& build) {
    // Every part is copied, so any change made to a global since the last call is replaced by the
    // build's value.
    ActiveBuild = &build;
    Scores = build.Scores;
    TimeRules = build.Time;
    SearchConsts = build.Search;
    Margins = build.Margins;
    EvalValues = build.Eval;
    Front = build.Front;
    Rules = build.Rules;
}
