#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "modules/tables/LookupTableRegistry.h"
#include "shell/RefreshQueue.h"

class CContainer;
class CQuorvelDocBase;
class QvEngine;
struct VstTimeInfo;

/// The hub of one plug-in instance (or of the editing application): it owns the loaded patch,
/// starts and stops the engine built from it, and holds what the engine and the user interface
/// share.
class CQuorvelAppBase {
public:
    CQuorvelAppBase();
    virtual ~CQuorvelAppBase();

    /// Stores the rate the engine is built for.
    virtual void SetSampleRate(float rate);
    /// Prepares the process-wide services and loads the patch; true on success.
    virtual bool StartUp() = 0;
    virtual CQuorvelDocBase* Document() = 0;

    /// The host's time information (audio thread); null when there is no host or it gives none.
    virtual const VstTimeInfo* HostTimeInfo(int flags) noexcept { return nullptr; }
    /// Hands the values the host set since the last block to the engine (audio thread, at the
    /// start of a block).
    virtual void DeliverHostParameters() noexcept {}

    /// Keeps an error text from the audio thread until the user-interface thread shows it: the
    /// audio thread must not wait for anyone to read a message.
    void QueueMessage(const std::string& text);
    /// Shows the queued texts, oldest first, and forgets them (user-interface thread).
    void ShowQueuedMessages();

    /// The rate last passed by the shell, shared by every engine in the process.
    static float GlobalSampleRate() { return globalSampleRate.load(std::memory_order_relaxed); }

    /// The named tables shared by the modules of this application's engines.
    LookupTableRegistry& LookupTables() noexcept { return lookupTables_; }
    /// The folder of the plug-in library, where its patch lies, with its trailing separator.
    const std::string& ModuleDirectory() const noexcept { return moduleDirectory; }

    /// Document objects the engine changed, waiting for the user-interface thread.
    RefreshQueue refreshQueue;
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
    static std::atomic<float> globalSampleRate;

    LookupTableRegistry lookupTables_;
    std::mutex messageMutex_;
    std::vector<std::string> messageQueue_;
};
