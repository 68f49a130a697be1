/*
 * Turns small numeric codes into characters and builds the title from a fixed code list, one
 * character per code.
 */
#include "game3d/coded_text.h"

char CodeToChar(uint8_t code) {
    // Example: code 1 gives 'a' and code 30 gives '0'. Codes 27..29 fall through to a blank.
    if (code <= 26) return char(code + 96);
    if (code >= 30 && code <= 99) return char(code + 18);
    if (code == 101) return '.';
    if (code == 102) return '-';
    return ' '; // 100, and the codes no list uses
}

namespace {
// "  tarvenox-3d  2.4 chess"
constexpr uint8_t TitleCodes[24] = {100, 100, 20,  1,  18,  22, 5,   14, 15, 24, 102, 33,
                                    4,   100, 100, 32, 101, 34, 100, 3,  8,  5,  19,  19};
} // namespace

void BuildTitleText(std::string& title) {
    title.clear();
    for (uint8_t code : TitleCodes) title += CodeToChar(code);
}
