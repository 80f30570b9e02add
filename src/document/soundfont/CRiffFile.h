#pragma once
// A reader of RIFF files held in memory: walks the chunk tree and copies out the chunks a caller
// asks for.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// One wanted chunk: found under a LIST of type `parentList` (or at the top level when that is
/// 0) with id `chunkId`. Each destination may be null.
struct riff_match {
    const char* description;
    std::uint32_t parentList;
    std::uint32_t chunkId;
    std::vector<unsigned char>* data;
    std::uint32_t* count;
    std::uint32_t recordSize;
    std::uint32_t* offset;
};

/// Walks the chunks of a RIFF file in memory. Every size in the file is checked against the
/// bytes that hold it, so a truncated or hostile file is refused with a fault naming what is
/// wrong, never read past its end.
class CRiffFile {
public:
    /// The four-character code of a text such as "sfbk", first character in the low byte as
    /// the file stores it.
    static constexpr std::uint32_t FourCC(const char (&code)[5]) noexcept {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24;
    }

    explicit CRiffFile(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    /// Reads the RIFF header and walks every chunk, filling the destinations of each match.
    /// False with `fault` set when the file is not RIFF or a chunk does not fit.
    bool Walk(std::span<const riff_match> wanted, std::string& fault);
    /// The form type of the RIFF chunk, after Walk.
    std::uint32_t FormType() const noexcept { return formType_; }

private:
    /// Walks the chunks in [begin, end) that sit in a LIST of type `listType`.
    bool WalkList(std::size_t begin, std::size_t end, std::uint32_t listType, int depth,
                  std::span<const riff_match> wanted, std::string& fault);
    std::uint32_t Word(std::size_t at) const noexcept;

    std::span<const unsigned char> bytes_;
    std::uint32_t formType_ = 0;
};
