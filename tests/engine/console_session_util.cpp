/*
 * Runs the console engine's MainProgram in-process inside a temporary directory, with a script
 * file as descriptor 0 and descriptor 1 redirected into a file. RunSession writes the script to
 * ".input", switches into the directory, resets engine state and sets the clock. It then restores
 * the clock, stdin and working directory before reading ".output" back as lines. CapturedOutput
 * must be destroyed before that read so output is flushed and descriptor 1 restored. CommandOutput
 * trims start-up and quit lines.
 */
#include "console_session_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/clock.h"
#include "engine/console/main_loop.h"
#include "engine/state.h"

SessionDir::SessionDir() {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/tarvenox-session-XXXXXX";
    Path = mkdtemp(pattern);
}

SessionDir::~SessionDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
}

void SessionDir::Write(const std::string& name, const std::string& content) const {
    std::ofstream(Path + "/" + name, std::ios::binary) << content;
}

std::string SessionDir::Read(const std::string& name) const {
    std::ifstream in(Path + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

CapturedOutput::CapturedOutput(const std::string& path) {
    // Flushing first sends text already buffered to the old stdout rather than into the file.
    std::fflush(stdout);
    Saved = dup(1);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
}

CapturedOutput::~CapturedOutput() {
    std::fflush(stdout);
    dup2(Saved, 1);
    close(Saved);
}

Lines RunSession(const SessionDir& dir, const Lines& input, TimeOfDaySource clock) {
    std::string script;
    for (const std::string& line : input) script += line + "\n";
    dir.Write(".input", script);

    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path);
    ResetEngineState();
    SetTimeOfDaySource(clock);

    const int savedIn = dup(0);
    const int in = open(".input", O_RDONLY);
    dup2(in, 0);
    close(in);
    // Clears any end-of-file flag left on stdin, so reading starts afresh on the new script.
    clearerr(stdin);
    {
        CapturedOutput out(".output");
        MainProgram();
    }
    SetTimeOfDaySource(nullptr);
    dup2(savedIn, 0);
    close(savedIn);
    clearerr(stdin);

    std::filesystem::current_path(before);
    return SplitLines(dir.Read(".output"));
}

Lines RunSession(const Lines& input, const std::map<std::string, std::string>& files) {
    SessionDir dir;
    for (const auto& [name, content] : files) dir.Write(name, content);
    return RunSession(dir, input);
}

Lines CommandOutput(const Lines& all) {
    size_t begin = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == "Ready to play! Goodluck") {
            // Skips the ready line and the empty line after it: found at index 3, commands start
            // at 5.
            begin = i + 2;
            break;
        }
    size_t end = all.size();
    if (end >= 2 && all[end - 2] == "Freeing hashtable memory..") end -= 2;
    // With nothing after start-up, begin can pass end; clamping yields an empty result.
    if (begin > end) begin = end;
    return Lines(all.begin() + begin, all.begin() + end);
}
