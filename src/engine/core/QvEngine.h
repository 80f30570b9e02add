#pragma once
// Owns the running form of one patch, from a successful build until it is destroyed.

#include <memory>

#include "engine/core/QvAudioMaster.h"
#include "engine/voices/ug_container.h"

class CContainer;
class EngineHost;

/// The running form of one patch: the audio master and the tree of units built from the
/// document. It exists from a successful build until it is destroyed; the document's modules
/// point at their units only for that long.
class QvEngine {
public:
    /// Builds the units of the patch under `root` for `host` (null: none), at this sample rate
    /// and engine block length. On failure (a feedback path) the offending connection is marked
    /// in the document, the message is shown, and the answer is null.
    static std::unique_ptr<QvEngine> BuildEngine(CContainer& root, EngineHost* host,
                                                 float sampleRate = EngineContext::kDefaultSampleRate,
                                                 int blockLength = EngineContext::kDefaultBlockLength);
    QvEngine(const QvEngine&) = delete;
    QvEngine& operator=(const QvEngine&) = delete;
    ~QvEngine();

    void Start();

    QvAudioMaster& Master() noexcept { return *master_; }
    ug_container& RootUnit() noexcept { return *rootUnit_; }

private:
    QvEngine(CContainer& root, EngineHost* host, float sampleRate, int blockLength);

    CContainer& root_;
    std::unique_ptr<QvAudioMaster> master_;
    /// Declared after the master: units are destroyed before it.
    std::unique_ptr<ug_container> rootUnit_;
};
