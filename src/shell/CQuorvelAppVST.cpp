/*
 * Finds the patch for one plug-in instance, reads it into the document and runs the audio engine
 * built from it. Start-up takes the registry hold first, then gets a document, read from disk or
 * handed in, and loads the hosted plug-ins last. The owner then calls WireHostModules once there
 * is a patch, and StartEngine and StopEngine as the host resumes and suspends. Neither engine call
 * guards against a block being processed, so the caller must have stopped audio calls first.
 */
#include "shell/CQuorvelAppVST.h"

#include <cstdio>

#include "document/archive/Archive.h"
#include "document/model/HostedPluginDocument.h"
#include "document/model/ModuleTypes.h"
#include "document/registry/ModuleRegistry.h"
#include "engine/core/QvEngine.h"
#include "platform/os/Files.h"
#include "platform/os/LibraryPath.h"
#include "platform/os/MessageSink.h"
#include "platform/os/SystemClock.h"
#include "shell/PatchPayload.h"
#include "shell/QvVst.h"

namespace {

std::string Format(const char* format, const std::string& a, const std::string& b) {
    // The first call only counts the characters, so a path of any length fits. The second may
    // write one more than the string's size because the terminator lands on the string's own.
    const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string text(static_cast<std::size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str());
    return text;
}

/// A file name without its folder and without its last extension.
std::string BaseName(const std::string& path) { return FileNameOf(WithoutExtension(path)); }

/// Loads the plug-ins that hosting modules refer to, which can be found only once the patch's
/// files have been written out.
void LoadHostedPlugins(CContainer& container) {
    for (const auto& child : container.children) {
        // A hosting module is loaded and not searched further. Other containers are walked
        // recursively, so a host nested several containers deep is still reached.
        if (auto* host = dynamic_cast<Ctl_VST_Plugin*>(child.get())) {
            host->LoadByReference();
        } else if (auto* inner = dynamic_cast<CContainer*>(child.get())) {
            LoadHostedPlugins(*inner);
        }
    }
}

}  // namespace

CQuorvelAppVST::~CQuorvelAppVST() {
    // The document must go while the registry hold is still in place. Left to member destruction,
    // it would go after this body, and so after the release.
    document.reset();
    if (holdsServices) ModuleRegistry::Release();
}

void CQuorvelAppVST::PrepareServices() {
    moduleDirectory = FolderOf(OwnLibraryPath());
    // Pairs one acquire with the one release in the destructor, even if start-up runs more than
    // once on the same object.
    if (!holdsServices) {
        ModuleRegistry::Acquire();
        holdsServices = true;
    }
    companyName = "Brightmoor";
    mainThreadId = CurrentThreadId();
}

bool CQuorvelAppVST::StartUp() {
    PrepareServices();
    const std::string libraryPath = OwnLibraryPath();
    if (libraryPath.empty()) return false;
    const bool loaded = LoadPatch(libraryPath);
    // The plug-in's panel only operates controls; it never edits the layout.
    if (document) document->editMode = false;
    // The reader registered the files the patch carries as it read them; the hosted plug-ins
    // among them can be loaded now.
    if (loaded && document->root != nullptr) LoadHostedPlugins(*document->root);
    return loaded;
}

bool CQuorvelAppVST::StartUp(std::unique_ptr<CQuorvelDocVST> loaded) {
    PrepareServices();
    document = std::move(loaded);
    // The document is used without a null check; QvVst::Construct comes here only when it has one.
    document->app = this;
    document->editMode = false;
    if (document->root == nullptr) return false;
    HandOverEmbeddedFiles();
    return true;
}

void CQuorvelAppVST::HandOverEmbeddedFiles() {
    // Registration comes before LoadHostedPlugins, since a hosted plug-in may be among these
    // files. The clear below leaves the list empty even when there is no registry to take it.
    if (ModuleRegistry* registry = ModuleRegistry::Current()) registry->RegisterEmbeddedFiles(std::move(document->embeddedFiles));
    document->embeddedFiles.clear();
    if (document->root != nullptr) LoadHostedPlugins(*document->root);
}

bool CQuorvelAppVST::LoadPatch(const std::string& libraryPath) {
    document = std::make_unique<CQuorvelDocVST>();
    document->app = this;
    // Starts from a document without a root, so each early return below leaves no patch to play.
    document->DeleteContents();

    const PatchPayload::Result payload = PatchPayload::Read(libraryPath);
    if (payload.status == PatchPayload::Status::Found) {
        return ReadPatch([&] { return Archive::OpenForLoading(payload.bytes.data(), payload.bytes.size()); },
                         libraryPath);
    }
    // A damaged payload ends the search. Only a library that carries none falls through to the
    // data file, so an old file beside it is not played in place of the broken patch.
    if (payload.status == PatchPayload::Status::Damaged) {
        MessageSink::Current().Show(
            Format("%s: The patch carried inside the plugin is damaged. (%s)", BaseName(libraryPath), libraryPath),
            MessageIcon::Warning);
        return false;
    }

    // For a library named Synth.so this gives Synth.dat in the same folder.
    const std::string dataPath = WithoutExtension(libraryPath) + ".dat";
    if (!FileReadable(dataPath)) {
        MessageSink::Current().Show(Format("%s: Can't find plugin data file. (%s)", BaseName(dataPath), dataPath),
                                    MessageIcon::Warning);
        return false;
    }
    return ReadPatch([&] { return Archive::OpenForLoading(std::filesystem::path(dataPath)); }, dataPath);
}

template <class OpenArchive>
bool CQuorvelAppVST::ReadPatch(OpenArchive open, const std::string& origin) {
    try {
        // Opening happens inside the try, so an archive that cannot be opened is reported like one
        // that breaks off midway. Only archive errors are handled; others, such as running out of
        // memory, pass to the caller.
        Archive ar = open();
        return document->Serialize(ar, true);
    } catch (const ArchiveException& error) {
        document->DeleteContents();
        MessageSink::Current().Show(Format("%s: Can't read plugin data. (%s)", BaseName(origin), origin + ": " + error.what()),
                                    MessageIcon::Warning);
        return false;
    }
}

void CQuorvelAppVST::WireHostModules() {
    CContainer* root = document->root.get();
    CContainer* patch = root != nullptr ? root->FirstContainerChild() : nullptr;
    if (patch == nullptr) return;
    auto output = CreateModule("VST Output");
    auto input = CreateModule("VST Input");
    auto* hostOut = dynamic_cast<CUG*>(output.get());
    auto* hostIn = dynamic_cast<CUG*>(input.get());
    // Both modules are checked before either is added, so a failure leaves the root unchanged.
    if (hostOut == nullptr || hostIn == nullptr) return;
    root->AddChild(std::move(output));
    root->AddChild(std::move(input));

    // Connecting adds spares to the plug lists, so walk a copy of the patch's plugs.
    std::vector<CPlug2*> plugs;
    for (const auto& plug : patch->plugs) plugs.push_back(plug.get());
    for (CPlug2* plug : plugs) {
        if (plug->IsHidden()) continue;
        const bool isOutput = plug->Direction() == DR_OUT;
        // A patch output feeds the "VST Output" module, so its MIDI goes to that module's "MIDI
        // In"; patch inputs are served the other way round. Plugs of other data types find no
        // target and stay unconnected.
        CUG& host = isOutput ? *hostOut : *hostIn;
        CPlug2* target = nullptr;
        if (plug->DataType() == DT_AUDIO) {
            // The host module's last plug is its spare: each connection opens a new channel.
            target = host.plugs.empty() ? nullptr : host.plugs.back().get();
        } else if (plug->DataType() == DT_MIDI) {
            target = host.FindPlug(isOutput ? "MIDI In" : "MIDI Out");
        }
        if (target != nullptr) plug->Connect(*target);
    }
}

void CQuorvelAppVST::StartEngine(CContainer* root, int blockSize) {
    // The old engine goes first, even when there is no root to build a new one from.
    StopEngine();
    engineRoot = root;
    if (root == nullptr) return;
    // Kept aside until it runs: an engine whose start fails part way is destroyed here, never
    // left for the audio thread.
    std::unique_ptr<QvEngine> built =
        QvEngine::BuildEngine(*root, this, SampleRate(), QvAudioMaster::BlockSizeFor(blockSize));
    if (built) built->Start();
    // A null result is kept as well; QvVst then answers blocks with silence.
    engine = std::move(built);
}

void CQuorvelAppVST::StopEngine() {
    if (engine) {
        // Refreshes still queued are dropped rather than delivered, and the root unit is closed
        // while its engine still exists.
        refreshQueue.Clear();
        engine->RootUnit().Close();
        engine.reset();
    }
    ShowQueuedMessages();
}

void CQuorvelAppVST::DeliverHostParameters() noexcept {
    if (plugin) plugin->DeliverHostParameters();
}

const VstTimeInfo* CQuorvelAppVST::HostTimeInfo(int flags) noexcept {
    // Null when no plug-in is attached, so callers must be ready for that.
    return plugin ? plugin->getTimeInfo(flags) : nullptr;
}
