#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/EngineHost.h"
#include "engine/core/LookupTableRegistry.h"
#include "shell/IdleList.h"
#include "shell/RefreshQueue.h"

class CContainer;
class CQuorvelDocBase;
class QvEngine;

/// The hub of one plug-in instance (or of the editing application): it owns the loaded patch,
/// starts and stops the engine built from it, and holds what the engine and the user interface
/// share.
class CQuorvelAppBase : public EngineHost {
public:
    CQuorvelAppBase();
    ~CQuorvelAppBase() override;

    /// Stores the rate this application's engines are built for.
    void SetSampleRate(float rate) noexcept { sampleRate_ = rate; }
    float SampleRate() const noexcept { return sampleRate_; }
    /// Prepares the process-wide services and loads the patch; true on success.
    virtual bool StartUp() = 0;
    virtual CQuorvelDocBase* Document() = 0;

    /// Keeps an error text from the audio thread until the user-interface thread shows it: the
    /// audio thread must not wait for anyone to read a message.
    void QueueMessage(const std::string& text) override;
    /// Shows the queued texts, oldest first, and forgets them (user-interface thread).
    void ShowQueuedMessages();
    /// The idle processing (user-interface thread): document objects catch up with what the
    /// engine changed, then the objects of the idle list take their turn.
    void Idle();
    void QueueRefresh(Refreshable& object) noexcept override { refreshQueue.Queue(&object); }

    /// The named tables shared by the modules of this application's engines.
    LookupTableRegistry& LookupTables() noexcept override { return lookupTables_; }
    /// The folder of the plug-in library, where its patch lies, with its trailing separator.
    const std::string& PatchFolder() const noexcept override { return moduleDirectory; }

    /// Document objects the engine changed, waiting for the user-interface thread.
    RefreshQueue refreshQueue;
    /// Document objects that want a call on every idle pass.
    IdleList idleList;
    /// The running engine, or null.
    std::unique_ptr<QvEngine> engine;

protected:
    /// The container the current engine was built from, or null.
    CContainer* engineRoot = nullptr;
    /// The folder of the plug-in library, with its trailing separator.
    std::string moduleDirectory;
    /// The thread that ran the start-up: the host's user-interface thread.
    std::uint64_t mainThreadId = 0;

private:
    float sampleRate_ = EngineContext::kDefaultSampleRate;
    LookupTableRegistry lookupTables_;
    std::mutex messageMutex_;
    std::vector<std::string> messageQueue_;
};
