#pragma once
#include <memory>

#include "engine/core/LookupTableRegistry.h"

class EngineHost;

/// What one engine runs at: its sample rate, its block length and the host it serves. Every
/// unit reaches it through its audio master. Nothing of it is process-wide, so two plug-in
/// instances at different rates and block sizes run side by side exactly as each runs alone.
class EngineContext {
public:
    static constexpr float kDefaultSampleRate = 44100.0f;
    static constexpr int kDefaultBlockLength = 96;
    /// Far above any block a host hands out; a larger value is a fault of the caller, and
    /// refusing it keeps every buffer allocation sane.
    static constexpr int kMaxBlockLength = 65536;

    /// Throws std::out_of_range for a block length outside 1 ... kMaxBlockLength or a rate that
    /// is not a positive number.
    explicit EngineContext(EngineHost* host = nullptr, float sampleRate = kDefaultSampleRate,
                           int blockLength = kDefaultBlockLength);
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    float SampleRate() const noexcept { return sampleRate_; }
    /// The engine block length B: every sample buffer of the engine holds exactly one block.
    int BlockLength() const noexcept { return blockLength_; }
    /// Null for an engine run without a host (tests, benchmarks).
    EngineHost* Host() const noexcept { return host_; }
    /// The host's shared tables, or the engine's own when it has no host.
    LookupTableRegistry& LookupTables() const noexcept;

private:
    EngineHost* host_;
    float sampleRate_;
    int blockLength_;
    std::unique_ptr<LookupTableRegistry> ownTables_;
};
