/*
 * Writes and reads big-endian preset files in four forms: a program or a bank, each holding either
 * one opaque chunk or programs of float values. Build and BuildParameters append the fields to a
 * byte vector through the Put helpers, and Parse walks the same layout with a Reader whose
 * position only moves forward. Both sides therefore have to keep the same field order, and a field
 * that is not wanted must still be read to get past it. Input that is too short or has an
 * unexpected magic word ends in a PresetFileError.
 */
#include "document/archive/PresetFile.h"

#include <algorithm>
#include <bit>

namespace {

// The first character lands in the highest byte, so PutWord writes the text in reading order:
// "CcnK" becomes 0x43636E4B. Taking an array of five accepts only literals of four characters plus
// the terminator.
constexpr std::uint32_t FourCharCode(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

constexpr std::uint32_t kChunkMagic = FourCharCode("CcnK");
constexpr std::uint32_t kProgramChunkMagic = FourCharCode("FPCh");
constexpr std::uint32_t kBankChunkMagic = FourCharCode("FBCh");
constexpr std::uint32_t kProgramParametersMagic = FourCharCode("FxCk");
constexpr std::uint32_t kBankProgramsMagic = FourCharCode("FxBk");
constexpr std::size_t kBankReservedBytes = 128;

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    // The shifts run 24, 16, 8, 0 and the cast keeps the low eight bits, so 0x3F800000 goes out as
    // 3F 80 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

/// The header every form starts with, up to its count of parameters or programs.
void PutHeader(std::vector<std::uint8_t>& out, std::uint32_t form, std::uint32_t pluginId, std::uint32_t count) {
    PutWord(out, kChunkMagic);
    PutWord(out, 0); // byte size: not filled in, as hosts do not rely on it
    PutWord(out, form);
    PutWord(out, 1); // format version
    PutWord(out, pluginId);
    PutWord(out, 0); // plug-in version
    PutWord(out, count);
}

void PutProgramName(std::vector<std::uint8_t>& out, const std::string& programName) {
    // The field starts out as zeros and takes at most 20 bytes of the name, so at least 8 zeros
    // follow and Reader::Name finds where the text ends.
    std::uint8_t name[PresetFile::kProgramNameBytes] = {};
    std::copy_n(programName.begin(), std::min(programName.size(), PresetFile::kProgramNameChars), name);
    out.insert(out.end(), std::begin(name), std::end(name));
}

/// One program of parameter values, whole: a program file, or one record of a bank.
void PutProgram(std::vector<std::uint8_t>& out, const PresetFile::Program& program, std::uint32_t pluginId) {
    // Seven header words, the name field and four bytes per value: a program with 3 values takes
    // 28 + 28 + 12 = 68 bytes.
    PutHeader(out, kProgramParametersMagic, pluginId, static_cast<std::uint32_t>(program.values.size()));
    PutProgramName(out, program.name);
    for (float value : program.values) PutWord(out, std::bit_cast<std::uint32_t>(value));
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
        // Comparing with the bytes left, instead of adding count to position_, cannot wrap around
        // for a huge count. The subtraction is sound because position_ never passes the end.
        if (count > bytes_.size() - position_) throw PresetFileError("This file is not a complete preset file.\n");
        const std::span<const std::uint8_t> taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }
    std::string Name() {
        const std::span<const std::uint8_t> name = Take(PresetFile::kProgramNameBytes);
        // A name without a zero byte uses the whole field of 28.
        return std::string(name.begin(), std::find(name.begin(), name.end(), std::uint8_t{0}));
    }
    /// `count` parameter values; a count the rest of the file cannot hold is refused before
    /// anything is allocated for it.
    std::vector<float> Values(std::uint32_t count) {
        // Dividing the bytes left, rather than multiplying count by 4, rules out an overflow. With
        // 10 bytes left, 2 values pass and 3 are refused.
        if (count > (bytes_.size() - position_) / 4) {
            throw PresetFileError("This file is not a complete preset file.\n");
        }
        std::vector<float> values(count);
        for (float& value : values) value = std::bit_cast<float>(Word());
        return values;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace

std::vector<std::uint8_t> PresetFile::Build(Kind kind, std::span<const std::uint8_t> chunk,
                                            const std::string& programName, std::uint32_t pluginId) {
    std::vector<std::uint8_t> out;
    if (kind == Kind::Program) {
        PutHeader(out, kProgramChunkMagic, pluginId, 1); // one "parameter": the chunk
        PutProgramName(out, programName);
    } else {
        PutHeader(out, kBankChunkMagic, pluginId, kBankPrograms);
        // These zeros stand where a program file has its name; Parse skips the same number of
        // bytes.
        out.insert(out.end(), kBankReservedBytes, 0);
    }
    PutWord(out, static_cast<std::uint32_t>(chunk.size()));
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

std::vector<std::uint8_t> PresetFile::BuildParameters(Kind kind, std::span<const Program> programs,
                                                      std::uint32_t pluginId) {
    std::vector<std::uint8_t> out;
    if (kind == Kind::Program) {
        // With no programs given, the file holds one program with an empty name and no values.
        // Programs after the first are ignored here.
        PutProgram(out, programs.empty() ? Program{} : programs.front(), pluginId);
        return out;
    }
    // The count is the number of programs passed in, unlike Build, which states kBankPrograms for
    // a bank.
    PutHeader(out, kBankProgramsMagic, pluginId, static_cast<std::uint32_t>(programs.size()));
    out.insert(out.end(), kBankReservedBytes, 0);
    for (const Program& program : programs) PutProgram(out, program, pluginId);
    return out;
}

PresetFile::Contents PresetFile::Parse(std::span<const std::uint8_t> bytes) {
    Reader reader(bytes);
    Contents contents{};
    if (reader.Word() != kChunkMagic) throw PresetFileError("This file is not a preset file.\n");
    // Read only to move on: PutHeader writes 0 here, so the value cannot be checked against the
    // length.
    reader.Word(); // byte size
    const std::uint32_t form = reader.Word();
    if (form != kProgramChunkMagic && form != kBankChunkMagic && form != kProgramParametersMagic &&
        form != kBankProgramsMagic) {
        throw PresetFileError("This preset file does not hold a plug-in state.\n");
    }
    contents.kind = form == kProgramChunkMagic || form == kProgramParametersMagic ? Kind::Program : Kind::Bank;
    contents.opaque = form == kProgramChunkMagic || form == kBankChunkMagic;
    reader.Word(); // format version
    // Handed back without a check; comparing it with a preset ID is what Accepts is for.
    contents.pluginId = reader.Word();
    reader.Word(); // plug-in version
    // Used by the two parameter forms only; the chunk forms carry their own size further on.
    const std::uint32_t count = reader.Word(); // number of parameters or programs
    if (contents.kind == Kind::Program) {
        contents.programName = reader.Name();
    } else {
        reader.Take(kBankReservedBytes);
    }
    if (form == kProgramParametersMagic) {
        contents.programs.push_back({contents.programName, reader.Values(count)});
    } else if (form == kBankProgramsMagic) {
        // Each program is a whole program record; the file's length bounds how many are read.
        for (std::uint32_t i = 0; i < count; ++i) {
            // A record takes at least 56 bytes, 28 of header and 28 of name, so an inflated count
            // runs into the end of the data and throws.
            if (reader.Word() != kChunkMagic) throw PresetFileError("This file is not a preset file.\n");
            reader.Word(); // byte size
            if (reader.Word() != kProgramParametersMagic) {
                throw PresetFileError("This preset file does not hold a plug-in state.\n");
            }
            // The ID inside a record is not compared with the one in the bank's header.
            reader.Take(12); // format version, plug-in ID, plug-in version
            const std::uint32_t values = reader.Word();
            std::string name = reader.Name();
            contents.programs.push_back({std::move(name), reader.Values(values)});
        }
    } else {
        const std::uint32_t size = reader.Word();
        // Take refuses a size beyond the remaining bytes, and a size of 0 gives an empty view.
        contents.chunk = reader.Take(size);
    }
    return contents;
}
