#pragma once
#include <string>

class LookupTableRegistry;
class Refreshable;
struct VstTimeInfo;

/// What an engine needs from whoever runs it (the plug-in's application, or a test): the engine
/// never calls user-interface code itself, it hands texts, refreshes and requests over through
/// this interface and lets the other side act on them on its own thread.
class EngineHost {
public:
    virtual ~EngineHost() = default;

    /// Keeps an error text until the user-interface thread shows it (any thread, never blocks
    /// for long).
    virtual void QueueMessage(const std::string& text) = 0;
    /// Asks the user-interface thread to bring a document object up to date with its unit
    /// (audio thread).
    virtual void QueueRefresh(Refreshable& object) noexcept = 0;
    /// Hands the values the host set since the last block to the engine (audio thread, at the
    /// start of a block).
    virtual void DeliverHostParameters() noexcept {}
    /// The host's time information (audio thread); null when there is no host or it gives none.
    virtual const VstTimeInfo* HostTimeInfo(int flags) noexcept { return nullptr; }
    /// The named tables the modules of this host's engines share.
    virtual LookupTableRegistry& LookupTables() noexcept = 0;
    /// The folder of the patch, where modules find the files it names, with its trailing
    /// separator; empty when there is none.
    virtual const std::string& PatchFolder() const noexcept = 0;
};
