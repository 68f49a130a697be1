/*
 * Reads a number at a fixed column up to the first blank or the end of the text, and pads a line
 * with blanks up to the 255-character limit.
 */
#include "engine/read_digits.h"

DigitsRead ReadDigits(const std::string& text, int column, int maxDigits) {
    DigitsRead r{0, 0};
    while (column + r.Length >= 1 && static_cast<size_t>(column + r.Length) <= text.size()) {
        const char c = text[column + r.Length - 1];
        if (c == ' ') break;
        // Each character past maxDigits still counts in Length, so "12x4" with maxDigits 3 gives
        // Value 120 and Length 4.
        if (r.Length < maxDigits) r.Value = r.Value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
        ++r.Length;
    }
    return r;
}

std::string PadLine(const std::string& text, int blanks) {
    std::string padded = text + std::string(blanks, ' ');
    if (padded.size() > LineLimit) padded.resize(LineLimit);
    return padded;
}
