/*
 * Formats each line into a fixed record and passes it through the ring; longer text is cut to 79
 * characters and a closing zero.
 */
#include "modules/common/TextLines.h"

#include <cstdio>

bool TextLines::Print(const char* format, ...) noexcept {
    Line line;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line.text.data(), kLineLength, format, arguments);
    va_end(arguments);
    return ring_.Push(line);
}

bool TextLines::Take(std::string& line) {
    Line taken;
    if (!ring_.Pop(taken)) return false;
    line = taken.text.data();
    return true;
}
