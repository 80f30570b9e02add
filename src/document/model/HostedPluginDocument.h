#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/CUG_with_patches.h"

// The hosted plug-in module's document side: which plug-in library it refers to and the state
// stored for that plug-in.

/// One program of a hosted plug-in as stored: its name and, for a plug-in that keeps its state
/// in parameters, their values.
struct HostedProgram {
    std::string name;
    std::vector<float> values;
    bool operator==(const HostedProgram&) const = default;
};

/// The stored state of a hosted plug-in: programs, parameter values or the plug-in's own state
/// block, and the MIDI assignments of its parameters. It is kept exactly as read, so a patch
/// loaded where the plug-in is missing stores its settings back unchanged; a host that loads the
/// plug-in applies it from here.
class HostedPluginState {
public:
    void Serialize(Archive& ar);

    /// 1 when the plug-in keeps its state in a block of its own (a bank chunk) instead of
    /// parameters; any other value means parameters.
    int32_t chunkFlag = 0;
    int32_t parameterCount = 0;
    int32_t currentProgram = 0;
    /// The plug-in's bank chunk, when it uses chunks.
    std::vector<std::uint8_t> bankChunk;
    /// One entry per program of the plug-in; a plug-in has at least one.
    std::vector<HostedProgram> programs{1};
    /// Per entry of the module's parameter list: (MIDI controller number × 65536) + the NRPN
    /// number's low 16 bits, or 0 for an entry without a parameter.
    std::vector<int32_t> parameterAssignments;

    bool operator==(const HostedPluginState&) const = default;
};

/// The module that hosts a VST plug-in. No library is loaded here: the module keeps its
/// reference and the stored state.
class Ctl_VST_Plugin : public CUG_with_patches {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    /// File name (without folder) of the hosted plug-in library.
    std::string pluginFileName;
    /// Full path of the loaded library. Not stored.
    std::string pluginPath;
    /// The hosted plug-in's unique ID; 0 while none has been loaded.
    int32_t pluginUniqueId = 0;
    HostedPluginState state;
};
