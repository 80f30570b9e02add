#include "shell/StateChunk.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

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

/// Why a chunk cannot be applied: not one of ours, or damaged; `what()` says how, for the user.
class ChunkFault : public std::runtime_error {
public:
    ChunkFault(StateChunk::Outcome outcome, const std::string& why) : std::runtime_error(why), outcome(outcome) {}
    StateChunk::Outcome outcome;
};

/// Where the parts of a sound chunk start, found by walking all of it once.
struct Layout {
    bool byName = false;
    std::int32_t keyCount = 0;
    std::int32_t programCount = 0;
    std::size_t keysAt = 0;
    std::size_t namesAt = 0;
    std::size_t valuesAt = 0;
};

Archive ArchiveAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return Archive::OpenForLoading(bytes.subspan(offset));
}

std::size_t OffsetOf(std::span<const std::uint8_t> bytes, const Archive& ar) {
    return bytes.size() - static_cast<std::size_t>(ar.BytesRemaining());
}

/// Walks a whole chunk without keeping anything of it, checking each count against the bytes
/// left before going on: a count no chunk of this length can hold is refused before it is
/// used, and every string is seen to end inside the chunk. Throws ChunkFault.
Layout Survey(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) throw ChunkFault(StateChunk::Outcome::NotAChunk, "the state chunk is empty");
    if (bytes.size() < 4) {
        throw ChunkFault(StateChunk::Outcome::NotAChunk,
                         "the state chunk is " + std::to_string(bytes.size()) + " bytes long, too short to be one");
    }
    Archive ar = ArchiveAt(bytes, 0);
    const std::int32_t magic = ar.ReadInt();
    if (magic != StateChunk::kMagic && magic != StateChunk::kOldMagic) {
        throw ChunkFault(StateChunk::Outcome::NotAChunk,
                         "the state chunk is of an unknown kind (it starts with " + std::to_string(magic) + ")");
    }
    Layout layout;
    layout.byName = magic == StateChunk::kOldMagic;
    const auto damaged = [](const std::string& why) { return ChunkFault(StateChunk::Outcome::Damaged, why); };
    const auto tooMany = [&](std::int32_t count, const std::string& what) {
        const std::string room = count < 0 ? "" : ", more than its remaining " + std::to_string(ar.BytesRemaining()) +
                                                      " bytes can hold";
        return damaged("the state chunk counts " + std::to_string(count) + " " + what + room);
    };
    const char* part = "its parameter count";
    try {
        // Every key takes at least one byte (four for a number), every name and value at least
        // one.
        layout.keyCount = ar.ReadInt();
        const std::uint64_t keyBytes = layout.byName ? 1 : 4;
        if (layout.keyCount < 0 || static_cast<std::uint64_t>(layout.keyCount) * keyBytes > ar.BytesRemaining()) {
            throw tooMany(layout.keyCount, "parameters");
        }
        part = "its parameter keys";
        layout.keysAt = OffsetOf(bytes, ar);
        for (std::int32_t j = 0; j < layout.keyCount; ++j) {
            if (layout.byName) {
                ar.SkipString();
            } else {
                ar.ReadInt();
            }
        }
        part = "its program count";
        layout.programCount = ar.ReadInt();
        const auto strings = [&](std::int64_t programs) {
            return static_cast<std::uint64_t>(programs) * (1 + static_cast<std::uint64_t>(layout.keyCount));
        };
        if (layout.programCount < 0 || strings(layout.programCount) > ar.BytesRemaining()) {
            throw tooMany(layout.programCount, "programs of " + std::to_string(layout.keyCount) + " parameters");
        }
        part = "its program names";
        layout.namesAt = OffsetOf(bytes, ar);
        for (std::int32_t k = 0; k < layout.programCount; ++k) ar.SkipString();
        part = "its values";
        layout.valuesAt = OffsetOf(bytes, ar);
        const std::int64_t values = static_cast<std::int64_t>(layout.keyCount) * layout.programCount;
        for (std::int64_t i = 0; i < values; ++i) ar.SkipString();
    } catch (const ArchiveException& e) {
        throw damaged(std::string("the state chunk is cut short or damaged in ") + part + " (" + e.what() + ")");
    }
    return layout;
}

/// The first table position of each key, so that a chunk of many keys finds each one at once.
class KeyIndex {
public:
    KeyIndex(const std::vector<generic_parameter*>& parameters, bool byName) {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (byName) {
                names_.emplace(parameters[i]->Name(), i);
            } else {
                numbers_.emplace(NumberKey(parameters[i]), i);
            }
        }
    }
    std::optional<std::size_t> Find(std::int32_t number) const { return Lookup(numbers_, number); }
    std::optional<std::size_t> Find(const std::string& name) const { return Lookup(names_, name); }

private:
    template <class Map, class Key>
    static std::optional<std::size_t> Lookup(const Map& map, const Key& key) {
        const auto found = map.find(key);
        return found == map.end() ? std::nullopt : std::optional(found->second);
    }

    std::unordered_map<std::int32_t, std::size_t> numbers_;
    std::unordered_map<std::string, std::size_t> names_;
};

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
    Layout layout;
    try {
        layout = Survey(bytes);
    } catch (const ChunkFault& fault) {
        return fault.outcome;
    }
    // The chunk is sound: from here on nothing can fail halfway. Program k of the chunk goes to
    // the current program for a preset, to program k for a bank; the programs beyond those are
    // passed over.
    const std::int32_t stored = layout.programCount;
    const std::int32_t used = std::min(stored, isPreset ? 1 : CContainer::kProgramCount);
    const auto target = [&](std::int32_t k) { return isPreset ? patch.currentProgram : k; };
    Archive names = ArchiveAt(bytes, layout.namesAt);
    for (std::int32_t k = 0; k < used; ++k) patch.SetProgramName(target(k), names.ReadString());

    const KeyIndex index(parameters, layout.byName);
    Archive keys = ArchiveAt(bytes, layout.keysAt);
    Archive values = ArchiveAt(bytes, layout.valuesAt);
    bool missing = false;
    std::size_t next = 0; // stored parameters usually come in table order
    for (std::int32_t j = 0; j < layout.keyCount; ++j) {
        std::optional<std::size_t> position;
        if (layout.byName) {
            const std::string name = keys.ReadString();
            position = next < parameters.size() && parameters[next]->Name() == name ? next : index.Find(name);
        } else {
            const std::int32_t number = keys.ReadInt();
            position = next < parameters.size() && NumberKey(parameters[next]) == number ? next : index.Find(number);
        }
        generic_parameter* found = position ? parameters[*position] : nullptr;
        if (position) next = *position + 1;
        missing = missing || !found;
        auto* control = dynamic_cast<CControl*>(found);
        for (std::int32_t k = 0; k < stored; ++k) {
            if (!found || k >= used) {
                values.SkipString();
                continue;
            }
            const std::string text = values.ReadString();
            if (control) {
                control->SetProgramValueText(target(k), text);
            } else if (target(k) == patch.currentProgram) {
                found->SetValueText(text);
            }
        }
    }
    return missing ? Outcome::SomeMissing : Outcome::Applied;
}

std::optional<std::string> StateChunk::Fault(std::span<const std::uint8_t> bytes) {
    try {
        Survey(bytes);
    } catch (const ChunkFault& fault) {
        return fault.what();
    }
    return std::nullopt;
}
