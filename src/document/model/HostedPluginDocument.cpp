#include "document/model/HostedPluginDocument.h"

const ArchiveClass Ctl_VST_Plugin::archiveClass =
    ArchiveClass::Of<Ctl_VST_Plugin, CUG_with_patches>("Ctl_VST_Plugin", 1);

namespace {

/// A chunk stored as its size in bytes, then the bytes.
void IoChunk(Archive& ar, std::vector<std::uint8_t>& chunk) {
    if (ar.IsStoring()) {
        ar.WriteUInt(static_cast<uint32_t>(chunk.size()));
        ar.WriteRaw(chunk.data(), chunk.size());
    } else {
        chunk = ar.ReadBlock(ar.ReadIntCount(1));
    }
}

}  // namespace

void HostedPluginState::Serialize(Archive& ar) {
    const int version = ar.FileVersion();
    ar.Io(chunkFlag);
    const bool usesChunks = chunkFlag == 1;
    ar.Io(parameterCount);
    uint32_t programCount = static_cast<uint32_t>(programs.size());
    if (ar.IsStoring()) {
        ar.WriteUInt(programCount);
    } else {
        // Each program takes at least the length of its name.
        programCount = ar.ReadIntCount(1);
        programs.assign(programCount, HostedProgram{});
    }
    ar.Io(currentProgram);
    const bool chunkPerProgram = ar.IsLoading() && version < 39;
    if (usesChunks && !chunkPerProgram) IoChunk(ar, bankChunk);
    for (HostedProgram& program : programs) {
        ar.Io(program.name);
        if (usesChunks) {
            // Old files gave each program a chunk, which the plug-in took as its whole bank:
            // the last one is the state it was left with.
            if (chunkPerProgram) IoChunk(ar, bankChunk);
            continue;
        }
        const uint32_t count = static_cast<uint32_t>(parameterCount);
        if (ar.IsLoading()) {
            ar.RequireBytes(uint64_t{count} * sizeof(float));
            program.values.resize(count);
        }
        for (uint32_t j = 0; j < count; ++j) {
            float value = j < program.values.size() ? program.values[j] : 0.0f;
            ar.Io(value);
            if (ar.IsLoading()) program.values[j] = value;
        }
    }
    if (ar.IsStoring()) {
        ar.WriteUInt(static_cast<uint32_t>(parameterAssignments.size()));
        for (int32_t assignment : parameterAssignments) ar.WriteInt(assignment);
    } else if (version >= 42) {
        std::vector<int32_t> stored(ar.ReadIntCount(sizeof(int32_t)));
        for (int32_t& assignment : stored) assignment = ar.ReadInt();
        // Files before version 64 stored the assignments without their being used; keeping them
        // would give them a meaning now.
        if (version >= 64) parameterAssignments = std::move(stored);
    }
}

void Ctl_VST_Plugin::Serialize(Archive& ar) {
    CUG::Serialize(ar);
    const int version = ar.FileVersion();
    if (ar.IsLoading() && version < 50) {
        const uint32_t unused = ar.ReadIntCount(sizeof(int32_t));
        for (uint32_t i = 0; i < unused; ++i) ar.ReadInt();
        ar.ReadBlock(16);
        if (version >= 46) ar.ReadInt(), ar.ReadInt();
    }
    ar.Io(pluginFileName);
    if (ar.IsStoring() || version >= 55) {
        ar.Io(pluginUniqueId);
    } else {
        // Old files named the library by its full path.
        pluginFileName = pluginFileName.substr(pluginFileName.find_last_of('\\') + 1);
        pluginUniqueId = 0;
    }
    state.Serialize(ar);
}
