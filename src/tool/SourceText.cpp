/*
 * Converts strings between the single-byte code page of patches and UTF-8, and checks on top of
 * that which names can go to disk. A table built on first use from the archive's encoder drives
 * the way to UTF-8, while the way back decodes UTF-8 and calls that same encoder for each
 * character above ASCII. DiskName runs both ways in turn and accepts a name only if it comes back
 * unchanged.
 */
#include "tool/SourceText.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "document/archive/Windows1252.h"

namespace {

/// The code point of every byte, found by asking the archive's own conversion which character
/// gives it, so the two directions cannot disagree.
const std::array<char16_t, 256>& CodePoints() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> points{};
        for (int b = 0; b < 256; ++b) points[b] = static_cast<char16_t>(b);
        // Bytes that no character in this range yields keep their own value. The encoder gives
        // byte 0x80 for the euro sign U+20AC, so entry 0x80 becomes 0x20AC.
        for (char16_t unit = 0x100; unit < 0x2200; ++unit) {
            const std::string byte = Utf16ToWindows1252(std::u16string_view(&unit, 1));
            if (byte != "?") points[static_cast<unsigned char>(byte[0])] = unit;
        }
        return points;
    }();
    return table;
}

// Three bytes are enough because table entries stay below 0x2200; 0xE9, for example, becomes C3
// A9.
void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

/// The length of the UTF-8 sequence that starts with `lead`, or 0 when it starts none.
int SequenceLength(unsigned char lead) {
    // C0 and C1 could only start overlong forms, and F5 upward would lie beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string PatchTextToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char byte : text) AppendUtf8(out, CodePoints()[byte]);
    return out;
}

std::string Utf8ToPatchText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : SequenceLength(lead);
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // Just one byte is copied, so decoding resumes at the very next one and a broken sequence
        // cannot swallow a good character after it.
        if (!valid) {
            out += text[i++];
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        const char16_t unit = point < 0x10000 ? static_cast<char16_t>(point) : char16_t{0xFFFD};
        out += point < 0x80 ? static_cast<char>(point) : Utf16ToWindows1252(std::u16string_view(&unit, 1))[0];
    }
    return out;
}

std::string ExactNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<std::string> DiskName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos) {
        return std::nullopt;
    }
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20; })) return std::nullopt;
    const std::string disk = PatchTextToUtf8(name);
    if (Utf8ToPatchText(disk) != name) return std::nullopt;
    return disk;
}
