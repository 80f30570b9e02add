/*
 * Wraps a plug-in state chunk in a preset file for one program or a whole bank, and takes such a
 * file apart again. Both directions go through the same sequence of big-endian words, so a field
 * added to Build must be read at the same place in Parse. Anything cut short or of another form
 * ends in a PresetFileError.
 */
#include "shell/PresetFile.h"

#include <algorithm>

namespace {

constexpr std::uint32_t FourCharCode(const char (&text)[5]) {
    // The first letter takes the top byte, so PutWord writes the letters in reading order: "CcnK"
    // becomes 0x43636E4B. Going through unsigned char keeps a negative char from spreading into
    // the higher bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

constexpr std::uint32_t kChunkMagic = FourCharCode("CcnK");
constexpr std::uint32_t kProgramChunkMagic = FourCharCode("FPCh");
constexpr std::uint32_t kBankChunkMagic = FourCharCode("FBCh");
constexpr std::size_t kBankReservedBytes = 128;

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

/// Reads big-endian words from the front of a block, refusing to read past its end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint32_t Word() {
        const std::span<const std::uint8_t> b = Take(4);
        return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
               static_cast<std::uint32_t>(b[2]) << 8 | b[3];
    }
    std::span<const std::uint8_t> Take(std::size_t count) {
        // The position never passes the end, so this subtraction cannot wrap, whereas adding a
        // huge count to the position could. With 8 bytes left, a request for 10 throws and the
        // position stays put.
        if (count > bytes_.size() - position_) throw PresetFileError("This file is not a complete preset file.\n");
        const std::span<const std::uint8_t> taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace

std::vector<std::uint8_t> PresetFile::Build(Kind kind, std::span<const std::uint8_t> chunk, const std::string& programName) {
    std::vector<std::uint8_t> out;
    PutWord(out, kChunkMagic);
    PutWord(out, 0); // byte size: not filled in, as hosts do not rely on it
    PutWord(out, kind == Kind::Program ? kProgramChunkMagic : kBankChunkMagic);
    PutWord(out, 1); // format version
    PutWord(out, kQuorvelId);
    PutWord(out, 0); // plug-in version
    if (kind == Kind::Program) {
        PutWord(out, 1); // number of parameters
        // Starts zeroed, so a short name is padded with zeros and a long one is cut at
        // kProgramNameChars.
        std::uint8_t name[kProgramNameBytes] = {};
        std::copy_n(programName.begin(), std::min(programName.size(), kProgramNameChars), name);
        out.insert(out.end(), std::begin(name), std::end(name));
    } else {
        PutWord(out, kBankPrograms);
        // A bank's chunk therefore starts at byte 160: seven words, 128 reserved bytes and the
        // size word.
        out.insert(out.end(), kBankReservedBytes, 0);
    }
    PutWord(out, static_cast<std::uint32_t>(chunk.size()));
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

PresetFile::Contents PresetFile::Parse(std::span<const std::uint8_t> bytes) {
    Reader reader(bytes);
    Contents contents{};
    if (reader.Word() != kChunkMagic) throw PresetFileError("This file is not a preset file.\n");
    // Words whose value is not used must still be read, to move on to the next field.
    reader.Word(); // byte size
    const std::uint32_t form = reader.Word();
    if (form != kProgramChunkMagic && form != kBankChunkMagic) {
        throw PresetFileError("This preset file does not hold a plug-in state.\n");
    }
    contents.kind = form == kProgramChunkMagic ? Kind::Program : Kind::Bank;
    reader.Word(); // format version
    // Handed back without being compared with kQuorvelId, so a caller that cares whose preset this
    // is must check.
    contents.pluginId = reader.Word();
    reader.Word(); // plug-in version
    reader.Word(); // number of parameters or programs
    if (contents.kind == Kind::Program) {
        const std::span<const std::uint8_t> name = reader.Take(kProgramNameBytes);
        // A name that fills the field without a zero is taken whole.
        const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
        contents.programName.assign(name.begin(), end);
    } else {
        reader.Take(kBankReservedBytes);
    }
    const std::uint32_t size = reader.Word();
    // The chunk is a view into the caller's bytes, not a copy, so those must outlive the result.
    // Bytes after it are ignored.
    contents.chunk = reader.Take(size);
    return contents;
}
