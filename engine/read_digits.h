// Numbers and characters at fixed columns of a line (columns count from 1).
#pragma once
#include <cstdint>
#include <string>

constexpr size_t LineLimit = 255; // characters a line holds

// The character at column, or 0 beyond the end of the text (neither a blank nor a digit).
inline char ColumnChar(const std::string& text, int column) {
    return column >= 1 && static_cast<size_t>(column) <= text.size() ? text[column - 1] : '\0';
}

// text begins with prefix, compared byte by byte.
inline bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

struct DigitsRead {
    int Length;    // non-blank characters from the first column up to a blank or the end
    int64_t Value; // the first min(Length, maxDigits) characters, each a digit or 0
};

// A number at column: each character converted by itself, non-digits counting as 0.
DigitsRead ReadDigits(const std::string& text, int column, int maxDigits);

// text with blanks appended, kept to the 255 characters a line holds.
std::string PadLine(const std::string& text, int blanks);
