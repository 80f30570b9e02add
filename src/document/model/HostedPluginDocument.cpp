/*
 * Ties a hosted plug-in library to the module that represents it in the patch. Reading a patch
 * fills only the stored state; LoadByReference then finds the library by file name, and ApplyState
 * hands the state to it. Saving runs the other way, with CaptureState refreshing the state from a
 * loaded plug-in first. Both ways of loading pass through AdoptLoadedPlugin, which fits the plugs
 * and the parameter list to the library. Calls from the plug-in are answered through an atomic
 * engine link, change notifications and the document host.
 */
#include "document/model/HostedPluginDocument.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "document/model/DocumentHost.h"
#include "document/parameters/it_parameter_list.h"
#include "document/registry/ModuleRegistry.h"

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
        // The programs must exist before the shared loop below, which reads into them by
        // reference.
        programs.assign(programCount, HostedProgram{});
    }
    ar.Io(currentProgram);
    const bool chunkPerProgram = ar.IsLoading() && version < 39;
    // From version 39 the single bank chunk stands in front of the programs, so it has to be
    // handled before the loop.
    if (usesChunks && !chunkPerProgram) IoChunk(ar, bankChunk);
    for (HostedProgram& program : programs) {
        ar.Io(program.name);
        if (usesChunks) {
            // Old files gave each program a chunk, which the plug-in took as its whole bank:
            // the last one is the state it was left with.
            if (chunkPerProgram) IoChunk(ar, bankChunk);
            // In chunk mode a program's own record ends here, because the values are inside the
            // chunk.
            continue;
        }
        const uint32_t count = static_cast<uint32_t>(parameterCount);
        if (ar.IsLoading()) {
            // The size is checked before the memory is requested, and in 64 bits: a stored count
            // of -1 becomes 4294967295, and four times that would wrap in 32 bits.
            ar.RequireBytes(uint64_t{count} * sizeof(float));
            program.values.resize(count);
        }
        for (uint32_t j = 0; j < count; ++j) {
            // When storing, a program with fewer values than parameterCount is padded with zeros,
            // since the reader expects exactly that many floats.
            float value = j < program.values.size() ? program.values[j] : 0.0f;
            ar.Io(value);
            if (ar.IsLoading()) program.values[j] = value;
        }
    }
    if (ar.IsStoring()) {
        ar.WriteUInt(static_cast<uint32_t>(parameterAssignments.size()));
        for (int32_t assignment : parameterAssignments) ar.WriteInt(assignment);
    } else if (version >= 42) {
        // The assignments are read even when they are then dropped, so that the archive stands at
        // the right place for whatever follows.
        std::vector<int32_t> stored(ar.ReadIntCount(sizeof(int32_t)));
        for (int32_t& assignment : stored) assignment = ar.ReadInt();
        // Files before version 64 stored the assignments without their being used; keeping them
        // would give them a meaning now.
        if (version >= 64) parameterAssignments = std::move(stored);
    }
}

void Ctl_VST_Plugin::Serialize(Archive& ar) {
    // Without a loaded library the state last read or captured is written again, so a patch keeps
    // its plug-in settings on a machine that lacks the plug-in.
    if (ar.IsStoring() && wrapper.IsLoaded()) CaptureState();
    CUG::Serialize(ar);
    const int version = ar.FileVersion();
    if (ar.IsLoading() && version < 50) {
        // These values are read only to move the archive on to the file name.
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

namespace {

// Compares the last path component without regard to case. The four-iterator form of std::equal
// also rejects names of different length, and the casts keep negative char values away from
// tolower, where they are undefined.
bool SameFileName(const std::string& path, const std::string& name) {
    const std::string file = std::filesystem::path(path).filename().string();
    return std::equal(file.begin(), file.end(), name.begin(), name.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

/// Unassigned: controller -1, no NRPN.
constexpr int32_t kNoAssignment = -65536;

}  // namespace

bool Ctl_VST_Plugin::LoadPlugin(const std::string& path) {
    if (!wrapper.Load(path)) return false;
    AdoptLoadedPlugin();
    // Here the fix plugs take what the wrapper reports. LoadByReference leaves them alone, so the
    // values stored in the patch stand.
    SetFix("ProcessReplacing Fix", wrapper.ReplacingLeavesOutputs());
    SetFix("Data Alignment Fix", wrapper.NeedsAlignedAudio());
    return true;
}

void Ctl_VST_Plugin::LoadByReference() {
    const ModuleRegistry* registry = ModuleRegistry::Current();
    if (wrapper.IsLoaded() || registry == nullptr || pluginFileName.empty()) return;
    const auto& libraries = registry->PluginLibraries();
    const auto known = std::find_if(libraries.begin(), libraries.end(),
                                    [&](const std::string& path) { return SameFileName(path, pluginFileName); });
    // When no known library matches, the name, id and state remain as read from the patch.
    if (known == libraries.end() || !wrapper.Load(*known)) return;
    AdoptLoadedPlugin();
    ApplyState();
}

// Copies the library's identity into the fields that Serialize stores, then fits plugs and
// parameters to it. The wrapper must already be loaded.
void Ctl_VST_Plugin::AdoptLoadedPlugin() {
    pluginPath = wrapper.Path();
    pluginFileName = std::filesystem::path(pluginPath).filename().string();
    pluginUniqueId = wrapper.UniqueId();
    MatchSignalPlugs("Signal in", wrapper.NumInputs());
    MatchSignalPlugs("Signal Out", wrapper.NumOutputs());
    BuildParameterList();
}

void Ctl_VST_Plugin::BuildParameterList() {
    const int count = wrapper.ParameterCount();
    parameterList.clear();
    auto& assignments = state.parameterAssignments;
    // Resizing keeps the assignments read from the patch and fills only the added slots. The two
    // extra slots belong to the program name and the program: with 10 parameters they are 10 and
    // 11.
    assignments.resize(static_cast<std::size_t>(count) + 2, kNoAssignment);
    for (int j = 0; j < count; ++j) {
        const std::string name = wrapper.ParameterName(j);
        if (name == "invalid index" || (name.empty() && j > 32)) {
            // The null entry keeps list positions equal to the plug-in's parameter indices, which
            // Automate uses directly. A parameter without a name is dropped only above index 32.
            parameterList.push_back(nullptr);
            assignments[static_cast<std::size_t>(j)] = 0;
        } else {
            parameterList.push_back(std::make_unique<parameter_vst>(*this, j, name));
        }
    }
    parameterList.push_back(std::make_unique<parameter_vst_xtra>(*this, count, parameter_vst_xtra::kProgramName));
    parameterList.push_back(std::make_unique<parameter_vst_xtra>(*this, count + 1, parameter_vst_xtra::kProgram));
}

std::unique_ptr<it_parameter> Ctl_VST_Plugin::Parameters() {
    std::vector<generic_parameter*> list;
    const std::unique_ptr<it_parameter> settings = CUG::Parameters();
    it_parameter_vst plugin = PluginParameters();
    for (it_parameter* walk : {settings.get(), static_cast<it_parameter*>(&plugin)}) {
        for (walk->First(); !walk->IsDone(); walk->Next()) list.push_back(walk->Current());
    }
    return std::make_unique<it_parameter_list>(std::move(list));
}

// Brings the number of plugs made from the description called name to wanted. Connected plugs are
// never removed, so more than wanted may remain.
void Ctl_VST_Plugin::MatchSignalPlugs(const char* name, int wanted) {
    if (moduleType == nullptr) return;
    const auto& descriptions = moduleType->plugDescriptions;
    const auto description = std::find_if(descriptions.begin(), descriptions.end(),
                                           [&](const InterfaceObject& d) { return d.name == name; });
    if (description == descriptions.end()) return;
    const auto id = static_cast<std::uint16_t>(description - descriptions.begin());
    int count = static_cast<int>(std::count_if(plugs.begin(), plugs.end(), [&](const auto& p) { return p->plugId == id; }));
    for (; count < wanted; ++count) AddPlug(CPlug2::Create(*this, id));
    // Surplus plugs go from the end; a connected one stays (its unit plug then carries nothing).
    for (auto plug = plugs.end(); count > wanted && plug != plugs.begin();) {
        --plug;
        if ((*plug)->plugId != id) continue;
        if ((*plug)->lines.empty()) {
            // erase returns the position after the removed plug, so the next decrement lands on
            // the plug before it and none is skipped.
            plug = plugs.erase(plug);
            --count;
        }
    }
    Notify(NC_CONTENTS_CHANGED, reinterpret_cast<std::intptr_t>(this));
}

// A module type without this plug is left as it is.
void Ctl_VST_Plugin::SetFix(const char* plugName, bool on) {
    if (CPlug2* plug = FindPlug(plugName)) plug->SetValueText(on ? "1" : "0");
}

// Copies the live plug-in into state, either as one bank chunk or as the values of each program.
// Without chunks this switches the plug-in through its programs, so it disturbs a running plug-in
// for a moment.
void Ctl_VST_Plugin::CaptureState() {
    const bool chunks = (wrapper.Flags() & effFlagsProgramChunks) != 0;
    const int parameters = wrapper.ParameterCount();
    // A plug-in that reports no programs still gets one record, which holds its values.
    const int programs = std::max(1, wrapper.NumPrograms());
    const int current = wrapper.GetProgram();
    state.chunkFlag = chunks ? 1 : 0;
    state.parameterCount = parameters;
    state.currentProgram = current;
    // The argument false asks for the whole bank, not the current program alone.
    state.bankChunk = chunks ? wrapper.GetChunk(false) : std::vector<std::uint8_t>{};
    state.programs.assign(static_cast<std::size_t>(programs), HostedProgram{});
    for (int i = 0; i < programs; ++i) {
        HostedProgram& program = state.programs[static_cast<std::size_t>(i)];
        program.name = wrapper.ProgramName(i);
        if (chunks) continue;
        // Parameter values can be read only for the selected program, so each program is selected
        // in turn.
        wrapper.SetProgram(i);
        program.values.resize(static_cast<std::size_t>(parameters));
        for (int j = 0; j < parameters; ++j) program.values[static_cast<std::size_t>(j)] = wrapper.GetParameter(j);
    }
    // The loop leaves the last program selected, so the user's choice is put back.
    if (!chunks) wrapper.SetProgram(current);
}

void Ctl_VST_Plugin::ApplyState() {
    const bool chunks = state.chunkFlag == 1;
    // The stored values are used only if program count, chunk mode and parameter count all agree.
    // A state with 16 programs does not fit a library that now reports 32; then just the names and
    // the program selection are applied. The minimum of one must match CaptureState, or a plug-in
    // without programs would never fit.
    const bool fits = std::max(1, wrapper.NumPrograms()) == static_cast<int>(state.programs.size()) &&
                      ((wrapper.Flags() & effFlagsProgramChunks) != 0) == chunks &&
                      wrapper.ParameterCount() == state.parameterCount;
    if (fits && chunks) wrapper.SetChunk(state.bankChunk, false);
    for (std::size_t i = 0; i < state.programs.size(); ++i) {
        const HostedProgram& program = state.programs[i];
        // SetProgramName and SetParameter act on the selected program, so the selection comes
        // first.
        wrapper.SetProgram(static_cast<int>(i));
        wrapper.SetProgramName(program.name);
        if (!fits || chunks) continue;
        for (std::size_t j = 0; j < program.values.size(); ++j) wrapper.SetParameter(static_cast<int>(j), program.values[j]);
    }
    // This comes last because the loop above changes the selection.
    wrapper.SetProgram(state.currentProgram);
}

const VstTimeInfo* Ctl_VST_Plugin::GetTimeInfo(int flags) noexcept {
    // The link is loaded once into a local, so the pointer that was tested is the one that is used
    // even if another thread changes engineLink in between.
    VST_EngineLink* link = engineLink.load(std::memory_order_acquire);
    return link != nullptr ? link->TimeInfo(flags) : nullptr;
}

float Ctl_VST_Plugin::GetSampleRate() const noexcept {
    const VST_EngineLink* link = engineLink.load(std::memory_order_acquire);
    // Without an engine the plug-in is told 44100, and GetBlockSize answers 0.
    return link != nullptr ? link->EngineSampleRate() : 44100.0f;
}

int Ctl_VST_Plugin::GetBlockSize() const noexcept {
    const VST_EngineLink* link = engineLink.load(std::memory_order_acquire);
    return link != nullptr ? link->EngineBlockSize() : 0;
}

void Ctl_VST_Plugin::Automate(int index, float) {
    // The index comes from the plug-in, so it is checked against the list, and the entry may be
    // null for a parameter that BuildParameterList dropped. The notification below goes out in
    // either case.
    if (index >= 0 && static_cast<std::size_t>(index) < parameterList.size() && parameterList[static_cast<std::size_t>(index)]) {
        parameterList[static_cast<std::size_t>(index)]->ValueChanged();
    }
    Notify(NC_VALUE_CHANGED, 1);
}

// Answers false when the document has no host, since no idle passes will then come.
bool Ctl_VST_Plugin::IdleRequest() {
    DocumentHost* host = FindDocumentHost();
    if (host != nullptr) host->WantIdle(*this);
    return host != nullptr;
}

// The wrapper's answer decides whether the host keeps this object on its idle list; false ends the
// passes.
bool Ctl_VST_Plugin::OnIdle() { return wrapper.Idle(); }

bool Ctl_VST_Plugin::LoadsPrivateCopy() const {
    const DocumentHost* host = FindDocumentHost();
    // A module outside a hosted document loads the library file itself.
    return host != nullptr && host->PrivateCopyOption();
}

void Ctl_VST_Plugin::Refresh() {
    wrapper.DeliverToOwner();
    Notify(NC_VALUE_CHANGED, 1);
}
