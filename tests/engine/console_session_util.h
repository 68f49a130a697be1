// Runs the console engine in-process: a script of lines in, the lines it writes out.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/clock.h"

using Lines = std::vector<std::string>;

// A fresh temporary directory that becomes the current directory for the session's files.
struct SessionDir {
    SessionDir();
    ~SessionDir();
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;
    std::string Path;
};

// Starts a fresh engine in dir with input as standard input and returns every line it wrote;
// the engine's clock reads clock (the system clock when none is given).
Lines RunSession(const SessionDir& dir, const Lines& input, TimeOfDaySource clock = nullptr);
// The same with the given files in a new directory.
Lines RunSession(const Lines& input, const std::map<std::string, std::string>& files = {});
// The lines after start-up (from the first line after "Ready to play! Goodluck" and its empty line)
// up to and without the quit path's two lines.
Lines CommandOutput(const Lines& all);
// Splits text into lines.
Lines SplitLines(const std::string& text);

// Redirects standard output into a file for as long as it lives (for direct calls of the handler).
struct CapturedOutput {
    explicit CapturedOutput(const std::string& path);
    ~CapturedOutput();
    int Saved;
};
