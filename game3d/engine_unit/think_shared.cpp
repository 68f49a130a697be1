/*
 * Writes the root set-up's log lines and the header above the thinking lines; both return at once
 * unless LoggingOn is 1.
 */
#include "game3d/engine_unit/think_shared.h"

#include "engine/log.h"
#include "engine/settings.h"

void LogRootLines(int legalMoves, int staticScore) {
    if (Cfg.LoggingOn != 1) return;
    WriteLog("Legal moves: " + std::to_string(legalMoves));
    WriteLog("Static score: " + std::to_string(staticScore));
}

void LogThinkingHeader() {
    if (Cfg.LoggingOn != 1) return;
    WriteLog("Ply Score  Time     Nodes      Best move and expected line");
    WriteLog(std::string(60, '-'));
}
