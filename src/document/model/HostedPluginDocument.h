#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/CUG_with_patches.h"
#include "document/model/Refreshable.h"
#include "document/vsthost/VST_HostApp.h"
#include "document/vsthost/VST_Wrapper.h"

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

/// The module that hosts a VST plug-in: which plug-in library it refers to, the state stored for
/// that plug-in, and, once the library is loaded, the plug-in itself. It keeps one "Signal in"
/// plug per plug-in input and one "Signal Out" plug per output. A module whose library is missing
/// or does not load keeps its reference and stored state unchanged and its unit stays silent.
class Ctl_VST_Plugin : public CUG_with_patches, public VST_HostApp, public Refreshable {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    /// Storing with a plug-in loaded takes its state from the plug-in first.
    void Serialize(Archive& ar) override;

    Ctl_VST_Plugin() : wrapper(*this) {}
    /// Panels showing the plug-in close its editor while the wrapper still exists.
    ~Ctl_VST_Plugin() override { AnnounceDestruction(); }

    /// Loads a plug-in library chosen for this module: the module takes its name and ID, matches
    /// its signal plugs to it and sets the compatibility settings the plug-in needs. False (with
    /// a message shown) when it does not load.
    bool LoadPlugin(const std::string& path);
    /// Loads the library the module refers to, when one of that file name was written out from
    /// the patch, and gives the plug-in the stored state. Nothing when one is loaded already.
    void LoadByReference();

    // VST_HostApp
    const VstTimeInfo* GetTimeInfo(int flags) noexcept override;
    float GetSampleRate() const noexcept override;
    int GetBlockSize() const noexcept override;
    /// Tells the module's observers that a value of the plug-in changed.
    void Automate(int index, float value) override;

    /// Hands over parameter changes the plug-in reported from its audio thread.
    void Refresh() override;

    /// File name (without folder) of the hosted plug-in library.
    std::string pluginFileName;
    /// Full path of the loaded library. Not stored.
    std::string pluginPath;
    /// The hosted plug-in's unique ID; 0 while none has been loaded.
    int32_t pluginUniqueId = 0;
    HostedPluginState state;
    VST_Wrapper wrapper;
    /// The open unit of this module, while an engine runs.
    std::atomic<VST_EngineLink*> engineLink{nullptr};

private:
    /// Takes name, path and ID from the wrapper's plug-in and matches the signal plugs to it.
    void AdoptLoadedPlugin();
    void MatchSignalPlugs(const char* name, int wanted);
    void SetFix(const char* plugName, bool on);
    /// The plug-in's state as it would be stored.
    void CaptureState();
    /// Gives the plug-in the stored state, as far as it fits it.
    void ApplyState();
};
