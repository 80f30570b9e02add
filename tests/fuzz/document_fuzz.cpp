// Loads untrusted bytes as a whole patch file, the way the plug-in reads its patch, stores
// whatever was accepted again, and builds and runs the engine from it, so that the document
// model's readers, its checks after a load, its writers and the engine's construction all meet
// damaged input under the sanitizers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "document/archive/Archive.h"
#include "document/model/CContainer.h"
#include "document/registry/ModuleRegistry.h"
#include "engine/core/QvEngine.h"
#include "platform/os/MessageSink.h"
#include "shell/CQuorvelDocVST.h"

namespace {

/// Swallows the messages a damaged patch causes: the default sink would print and keep every
/// one of them for the whole run.
class SilentMessages : public MessageSink {
public:
    void Show(const std::string&, MessageIcon) override {}
};

/// What every run shares, as a running plug-in holds it: the module registry, and a sink for
/// the messages. "OS Command" builds no unit here: fuzzed text must never reach a shell.
struct Process {
    Process() {
        ModuleRegistry::Acquire();
        MessageSink::Install(&messages);
        const ModuleRegistry& registry = *ModuleRegistry::Current();
        const int command = registry.FindNumberByName("OS Command");
        if (command >= 0) const_cast<Module_Info*>(registry.EntryByNumber(command))->unitFactory = nullptr;
    }
    ~Process() {
        MessageSink::Install(nullptr);
        ModuleRegistry::Release();
    }
    SilentMessages messages;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Process process;
    auto document = std::make_unique<CQuorvelDocVST>();
    try {
        {
            Archive ar = Archive::OpenForLoading(data, size);
            if (!document->Serialize(ar, true)) return 0;
        }
        // The writer meets whatever the reader accepted. It may refuse only with an archive error,
        // as it does for connections chained deeper than it follows.
        Archive ar = Archive::OpenForStoring();
        document->Serialize(ar, true);
        volatile size_t stored = ar.TakeBytes().size();
        (void)stored;
    } catch (const ArchiveException&) {
        return 0;
    }
    if (document->root) {
        if (auto engine = QvEngine::BuildEngine(*document->root, nullptr)) {
            engine->Start();
            for (int block = 0; block < 3; ++block) engine->Master().Run(100);
        }
    }
    return 0;
}
