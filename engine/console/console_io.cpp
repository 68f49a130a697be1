/*
 * Console line input and output: ReadLineFrom serves both standard input and the configuration
 * file, and WriteLine flushes after every line.
 */
#include "engine/console/console_io.h"

#include <csignal>

void PrepareConsole() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGINT, SIG_IGN);
}

bool ReadLineFrom(std::FILE* file, std::string& line) {
    line.clear();
    bool any = false;
    bool carriageReturn = false; // held back until we know whether the line ends after it
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        // A held carriage return is written only once the next character shows it does not end the
        // line: "a\rb\n" reads as "a\rb", while "ab\r\n" reads as "ab".
        if (carriageReturn && line.size() < MaxLineLength) line.push_back('\r');
        carriageReturn = c == '\r';
        if (!carriageReturn && line.size() < MaxLineLength) line.push_back(static_cast<char>(c));
    }
    return any;
}

bool ReadInputLine(std::string& line) {
    return ReadLineFrom(stdin, line);
}

void WriteLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
