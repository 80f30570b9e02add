#include "shell/StateChunk.h"

#include <optional>
#include <string>

#include "document/archive/Archive.h"
#include "document/archive/ArchiveException.h"
#include "document/model/CContainer.h"
#include "document/model/CControl.h"

namespace {

/// The programs a chunk covers: the current one for a preset, all 128 for a bank.
struct ProgramRange {
    int first;
    int count;
};

ProgramRange RangeOf(const CContainer& patch, bool isPreset) {
    return isPreset ? ProgramRange{patch.currentProgram, 1} : ProgramRange{0, CContainer::kProgramCount};
}

/// A parameter's key in the new form: its control number (0 for a parameter that is not a
/// control).
std::int32_t NumberKey(const generic_parameter* parameter) {
    const auto* control = dynamic_cast<const CControl*>(parameter);
    return control ? control->controlNumber : 0;
}

std::string ValueText(const generic_parameter* parameter, int program) {
    const auto* control = dynamic_cast<const CControl*>(parameter);
    return control ? control->ProgramValueText(program) : parameter->ValueText();
}

/// Everything a chunk holds, read before any of it is applied.
struct ParsedChunk {
    bool byName = false;
    std::vector<std::int32_t> numbers;
    std::vector<std::string> names;
    std::vector<std::string> programNames;
    std::vector<std::string> values; // key by key, program by program

    std::size_t KeyCount() const { return byName ? names.size() : numbers.size(); }
};

std::optional<ParsedChunk> Parse(std::span<const std::uint8_t> bytes, bool& recognised) {
    Archive ar = Archive::OpenForLoading(bytes.data(), bytes.size());
    ParsedChunk chunk;
    const std::int32_t magic = bytes.size() >= 4 ? ar.ReadInt() : 0;
    recognised = magic == StateChunk::kMagic || magic == StateChunk::kOldMagic;
    if (!recognised) return std::nullopt;
    chunk.byName = magic == StateChunk::kOldMagic;
    // Every key takes at least one byte (four for a number), every name and value at least one:
    // counts beyond what remains cannot be honest and are refused before anything is sized.
    const std::int32_t n = ar.ReadInt();
    if (n < 0 || static_cast<std::uint64_t>(n) * (chunk.byName ? 1 : 4) > ar.BytesRemaining()) return std::nullopt;
    for (std::int32_t j = 0; j < n; ++j) {
        if (chunk.byName) {
            chunk.names.push_back(ar.ReadString());
        } else {
            chunk.numbers.push_back(ar.ReadInt());
        }
    }
    const std::int32_t p = ar.ReadInt();
    if (p < 0 || static_cast<std::uint64_t>(p) * (1 + static_cast<std::uint64_t>(n)) > ar.BytesRemaining()) {
        return std::nullopt;
    }
    for (std::int32_t k = 0; k < p; ++k) chunk.programNames.push_back(ar.ReadString());
    chunk.values.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(p));
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(n) * p; ++i) chunk.values.push_back(ar.ReadString());
    return chunk;
}

} // namespace

std::vector<std::uint8_t> StateChunk::Write(const CContainer& patch, const std::vector<generic_parameter*>& parameters,
                                            bool isPreset) {
    Archive ar = Archive::OpenForStoring();
    ar.WriteInt(kMagic);
    ar.WriteInt(static_cast<std::int32_t>(parameters.size()));
    for (const generic_parameter* parameter : parameters) ar.WriteInt(NumberKey(parameter));
    const ProgramRange range = RangeOf(patch, isPreset);
    ar.WriteInt(range.count);
    for (int k = range.first; k < range.first + range.count; ++k) {
        ar.WriteString(static_cast<std::size_t>(k) < patch.programNames.size() ? patch.programNames[k] : std::string());
    }
    for (const generic_parameter* parameter : parameters) {
        for (int k = range.first; k < range.first + range.count; ++k) ar.WriteString(ValueText(parameter, k));
    }
    return ar.TakeBytes();
}

StateChunk::Outcome StateChunk::Read(CContainer& patch, const std::vector<generic_parameter*>& parameters,
                                     std::span<const std::uint8_t> bytes, bool isPreset) {
    bool recognised = false;
    std::optional<ParsedChunk> chunk;
    try {
        chunk = Parse(bytes, recognised);
    } catch (const ArchiveException&) {
        chunk.reset();
    }
    if (!recognised) return Outcome::NotAChunk;
    if (!chunk) return Outcome::Damaged;

    // Program k of the chunk goes to the current program for a preset, to program k for a
    // bank; a bank's programs beyond the patch's 128 are read and passed over.
    const std::size_t stored = chunk->programNames.size();
    const auto target = [&](std::size_t k) -> int {
        if (isPreset) return k == 0 ? patch.currentProgram : -1;
        return k < static_cast<std::size_t>(CContainer::kProgramCount) ? static_cast<int>(k) : -1;
    };
    for (std::size_t k = 0; k < stored; ++k) {
        if (const int program = target(k); program >= 0) patch.SetProgramName(program, chunk->programNames[k]);
    }
    bool missing = false;
    std::size_t next = 0; // stored parameters usually come in table order
    for (std::size_t j = 0; j < chunk->KeyCount(); ++j) {
        const auto matches = [&](const generic_parameter* parameter) {
            return chunk->byName ? parameter->Name() == chunk->names[j] : NumberKey(parameter) == chunk->numbers[j];
        };
        generic_parameter* found = nullptr;
        if (next < parameters.size() && matches(parameters[next])) {
            found = parameters[next];
        } else {
            for (std::size_t i = 0; i < parameters.size() && !found; ++i) {
                if (matches(parameters[i])) {
                    found = parameters[i];
                    next = i;
                }
            }
        }
        if (!found) {
            missing = true;
            continue;
        }
        ++next;
        auto* control = dynamic_cast<CControl*>(found);
        for (std::size_t k = 0; k < stored; ++k) {
            const int program = target(k);
            if (program < 0) continue;
            const std::string& text = chunk->values[j * stored + k];
            if (control) {
                control->SetProgramValueText(program, text);
            } else if (program == patch.currentProgram) {
                found->SetValueText(text);
            }
        }
    }
    return missing ? Outcome::SomeMissing : Outcome::Applied;
}
