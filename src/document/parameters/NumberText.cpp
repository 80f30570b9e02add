/*
 * Trims, parses and formats numbers through std::from_chars and std::to_chars, which take no
 * notice of the locale. Both parsers prepare their text with NumberStart and report failure as 0,
 * so a caller cannot tell bad text from a real zero.
 */
#include "document/parameters/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

/// Front of a trimmed number with an optional '+' removed, which from_chars does not accept.
std::string_view NumberStart(std::string_view text) noexcept {
    text = TrimBlanks(text);
    // One plus sign goes: "+5" becomes "5", while "++5" keeps a plus and reads as 0.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) noexcept {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int ParseIntText(std::string_view text) noexcept {
    text = NumberStart(text);
    int value = 0;
    // Parsing stops at the first character that does not belong: "12.7" gives 12. A number too
    // large for int is an error and gives 0.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
        return 0;
    }
    return value;
}

double ParseDoubleText(std::string_view text) noexcept {
    text = NumberStart(text);
    double value = 0.0;
    // from_chars accepts "inf" and "nan" without an error, hence the separate test.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc() || !std::isfinite(value)) {
        return 0.0;
    }
    return value;
}

std::string FormatIntText(long long value) {
    // The longest 64-bit value takes 20 characters, sign included.
    std::array<char, 24> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return std::string(digits.data(), end);
}

std::string FormatFixedText(double value, int decimals) {
    // The largest double has 309 integer digits; at most 15 decimals, sign and point fit as well.
    decimals = std::clamp(decimals, 0, 15);
    std::array<char, 330> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, decimals).ptr;
    return std::string(digits.data(), end);
}
