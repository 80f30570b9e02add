#pragma once
// Lenient, locale-independent reading and writing of the numbers in value texts and choice lists.

#include <string>
#include <string_view>

// Numbers inside value texts and choice lists. Those texts come from patch files, so reading is
// lenient and never throws: surrounding blanks are skipped, the number is read from the front of
// the text and whatever follows it is ignored, and a text that does not start with a number, or
// whose number does not fit, reads as 0. Neither direction depends on the process locale, which
// the host may have changed to one with a decimal comma.

/// The text without leading and trailing spaces and tabs.
std::string_view TrimBlanks(std::string_view text) noexcept;

int ParseIntText(std::string_view text) noexcept;

/// Only finite values: "inf" and "nan" read as 0 like any other bad number.
double ParseDoubleText(std::string_view text) noexcept;

std::string FormatIntText(long long value);

/// Fixed-point with 0 to 15 decimals (clamped); the default is what "%f" writes.
std::string FormatFixedText(double value, int decimals = 6);
