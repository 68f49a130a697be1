/*
 * Ends the program on a failed file operation when the active build checks files, flushing stdout
 * first.
 */
#include "engine/checked_io.h"

#include <cstdio>
#include <cstdlib>

#include "engine/builds.h"

void CheckFileOperation(bool ok, const std::string& fileName) {
    if (ok || !Rules.CheckedFiles) return;
    std::fflush(stdout);
    std::fprintf(stderr, "Runtime error: input/output failed on %s\n", fileName.c_str());
    std::exit(EXIT_FAILURE);
}
