/*
 * Checks the RIFF header, then walks the chunks in file order, calling itself for each LIST and
 * comparing every other chunk with the wanted ones. Destinations are filled along the way, so
 * after a fault some may already hold data.
 */
#include "document/soundfont/CRiffFile.h"

namespace {

/// Lists nested deeper than this are damage; the walk would otherwise recurse without bound.
constexpr int kDeepestList = 16;

// The low byte comes first, undoing FourCC. Bytes outside printable ASCII become '?', since a
// damaged id ends up in the fault text.
std::string CodeText(std::uint32_t code) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((code >> (8 * i)) & 0xFF);
        text += c >= 32 && c < 127 ? c : '?';
    }
    return text;
}

} // namespace

// Callers must make sure that four bytes exist at `at`; nothing is checked here.
std::uint32_t CRiffFile::Word(std::size_t at) const noexcept {
    return static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[at + 2]) << 16 | static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
}

bool CRiffFile::Walk(std::span<const riff_match> wanted, std::string& fault) {
    if (bytes_.size() < 12 || Word(0) != FourCC("RIFF")) {
        fault = "not a RIFF file";
        return false;
    }
    // Added in 64 bits, so a size close to 2^32 cannot wrap round and pass the check.
    const std::uint64_t riffEnd = std::uint64_t{8} + Word(4);
    if (riffEnd > bytes_.size()) {
        fault = "the RIFF chunk runs past the end of the file";
        return false;
    }
    // Its size counts the form type at least, where the chunks it holds start.
    if (riffEnd < 12) {
        fault = "the RIFF chunk is too short to hold its form type";
        return false;
    }
    formType_ = Word(8);
    return WalkList(12, static_cast<std::size_t>(riffEnd), 0, 0, wanted, fault);
}

bool CRiffFile::WalkList(std::size_t begin, std::size_t end, std::uint32_t listType, int depth,
                         std::span<const riff_match> wanted, std::string& fault) {
    if (depth > kDeepestList) {
        fault = "lists nested too deeply";
        return false;
    }
    std::size_t at = begin;
    while (end - at >= 8) {
        const std::uint32_t id = Word(at);
        const std::uint32_t size = Word(at + 4);
        const std::size_t body = at + 8;
        // Comparing with the room left avoids a sum that could overflow.
        if (size > end - body) {
            fault = "chunk '" + CodeText(id) + "' runs past the end of its list";
            return false;
        }
        if (id == FourCC("LIST")) {
            if (size < 4) {
                fault = "a LIST chunk without a type";
                return false;
            }
            if (!WalkList(body + 4, body + size, Word(body), depth + 1, wanted, fault)) return false;
        } else {
            for (const riff_match& match : wanted) {
                if (match.parentList != listType || match.chunkId != id) continue;
                // A partial record at the end is not counted: 77 bytes in records of 38 give 2. If
                // several chunks match, the last one's values remain.
                if (match.count) *match.count = match.recordSize ? size / match.recordSize : 0;
                if (match.offset) *match.offset = static_cast<std::uint32_t>(body);
                if (match.data) match.data->assign(bytes_.begin() + body, bytes_.begin() + body + size);
            }
        }
        // Chunks start on even offsets: an odd-sized chunk is followed by a pad byte.
        at = body + size + (size & 1);
        // A last chunk of odd size may lack its pad byte, leaving `at` one past `end`; the
        // unsigned `end - at` would then wrap to a huge value.
        if (at > end) break;
    }
    return true;
}
