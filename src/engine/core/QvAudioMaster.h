#pragma once
// Runs one engine's units block by block on the audio thread, and carries the lock-free channel
// by which the user-interface thread reaches them.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/FileWorker.h"
#include "engine/events/EventProcessor.h"
#include "engine/events/UEventPool.h"
#include "platform/vst2/Vst2.h"

class EngineHost;
class ug_base;
class ug_vst_in;
class ug_vst_out;

/// Drives the units of one engine: it advances the engine's sample clock by the host's frame
/// count, cutting each host block into sub-blocks that never cross an engine block boundary,
/// and lets every unit on the run list process each sub-block in processing order. It also
/// carries the lock-free channel through which the user-interface thread reaches units, since
/// nothing else may touch their queues while the engine runs.
class QvAudioMaster : public EventProcessor {
public:
    /// An engine for `host` (null: none) at this rate and engine block length; throws
    /// std::out_of_range for values no engine can run at.
    explicit QvAudioMaster(EngineHost* host = nullptr, float sampleRate = EngineContext::kDefaultSampleRate,
                           int blockLength = EngineContext::kDefaultBlockLength);

    /// The engine block length for a host block size: a divisor of the host block near 96
    /// samples, so sub-blocks line up with host blocks.
    static int BlockSizeFor(int hostBlockSize) noexcept;

    /// Resets the clocks and the run list and opens the root unit, which opens every unit.
    void StartMaster(ug_base* root);
    void SetRunning(bool running) noexcept {
        if (running) started_.store(true, std::memory_order_relaxed);
        running_.store(running, std::memory_order_release);
    }
    bool Running() const noexcept { return running_.load(std::memory_order_acquire); }

    /// Advances the engine by the host's frame count. A stop that was requested is taken up
    /// here: the master stops running and processes nothing more, which is how whoever waits
    /// for the stop learns that the audio side has let go.
    void Run(int sampleFrames) noexcept;

    /// Hands a notification (code 0 ... 31) from the user-interface thread to a unit: it is
    /// handled on the audio thread at the start of the next host block. Notifications of one
    /// unit and code that meet there are handled once, which loses nothing, since the unit
    /// reads the newest value then. Never waits. Before the engine runs it is handled at once;
    /// after the engine stopped it is dropped.
    void PostNotify(ug_base* unit, int code);
    /// The host set parameters: the application delivers them at the start of the next host
    /// block (any thread).
    void RequestParameterDelivery() noexcept;

    void InsertUnit(ug_base* unit) noexcept;
    void RemoveUnit(ug_base* unit) noexcept;

    void RequestStop() noexcept;
    /// The host's time information as of the current engine block, for modules that follow
    /// the host's tempo and position; null when the host gives none.
    const VstTimeInfo* GetTimeInfo(int flags) noexcept;
    /// Queues an error text for the user interface; the audio thread never shows it itself.
    void ReportText(const std::string& text) noexcept;

    std::uint32_t Now() const noexcept { return now_; }
    std::uint32_t BlockStart() const noexcept { return blockStart_; }
    std::uint32_t SubEnd() const noexcept { return subEnd_; }
    ug_base* RunList() const noexcept { return runList_; }
    ug_base* Current() const noexcept { return current_; }
    UEventPool& EventPool() noexcept { return pool_; }
    /// The thread that does this engine's disk work for its units.
    FileWorker& Files() noexcept { return files_; }
    /// The rate, block length and host of this engine.
    const EngineContext& Context() const noexcept { return context_; }

    /// The patch's host modules, registered by themselves while they are open; the plug-in
    /// hands them the host's buffers and MIDI at each block.
    ug_vst_in* vstIn = nullptr;
    ug_vst_out* vstOut = nullptr;
    /// Whether the host block being run replaces the output buffers or adds to them.
    bool replacing = true;

private:
    void DeliverNotifications() noexcept;
    /// Runs one unit over the sub-block; returns the unit after it.
    ug_base* ProcessOne(ug_base* unit, int length) noexcept;
    /// Runs a unit that has a lane routine over the sub-block, with the units after it that
    /// can share the routine; returns the first unit after those run.
    ug_base* ProcessLanes(ug_base* first, int length) noexcept;

    /// Units with notifications waiting, newest first, linked through the units themselves so
    /// that posting allocates nothing.
    std::atomic<ug_base*> notified_{nullptr};
    std::uint32_t now_ = 0;
    std::uint32_t blockStart_ = 0;
    std::uint32_t subEnd_ = 0;
    std::uint32_t hostStart_ = 0;
    std::atomic<bool> attention_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> parametersPending_{false};
    std::atomic<bool> running_{false};
    /// Set once the engine was first let run; notifications before that are handled at once.
    std::atomic<bool> started_{false};
    ug_base* runList_ = nullptr;
    ug_base* current_ = nullptr;
    EngineContext context_;
    UEventPool pool_;
    FileWorker files_;
    VstTimeInfo timeInfo_{};
};
