#pragma once
// The base of every unit generator: plugs, output blocks, timed events, and the process function
// that computes a unit's outputs or lets it sleep.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/EventProcessor.h"
#include "engine/core/InterfaceObjectArray.h"
#include "engine/events/UMemberCall.h"
#include "engine/core/UPlug.h"
#include "engine/core/USampBlock.h"
#include "engine/core/state_type.h"

class CUG;
class CUGLookupList;
class EngineContext;
class connector;
class midi_input;
class ug_container;

enum UnitFlags : std::uint32_t {
    UGF_IO_MOD = 0x0001,               // the unit is its container's ug_io_mod
    UGF_DISPLAY = 0x0002,              // drives a display on the panel
    UGF_POLYPHONIC = 0x0004,           // cloned once per voice
    UGF_FEEDS_VOICE_INPUT = 0x0008,    // feeds a voice-carrying input (while voices are decided)
    UGF_AFTER_NOTE_SOURCE = 0x0010,    // reached from the note source (while voices are decided)
    UGF_NOTE_SOURCE_PART = 0x0020,     // not suspended with its voice
    UGF_NEVER_POLYPHONIC = 0x0040,
    UGF_SUSPENDED = 0x0080,
    UGF_OPEN = 0x0100,
    UGF_NOT_SUSPENDABLE = 0x0200,
    UGF_CLONE = 0x0800,
    UGF_SORT_EARLY = 0x2000,           // placed 200 steps earlier in the processing order
};

/// A unit generator: a module of the patch doing signal work in the running engine. It owns its
/// plugs and output blocks, receives timed events, and computes its outputs stretch by stretch
/// through the process function it has installed. A unit whose outputs are static writes them
/// for one more block and then leaves the run list (sleeps) until an event arrives; connected
/// units share the output's block, so nothing is copied between them.
class ug_base : public EventProcessor {
public:
    using ProcessFunction = void (ug_base::*)(int offset, int count) noexcept;
    /// Computes the same stretch for `unitCount` clones of one unit (2 to kMaxLanes, in run
    /// list order) that all have the same process function, giving each unit exactly the
    /// samples and state its process function would give it. It may not post events or change
    /// the run list.
    using LaneFunction = void (*)(ug_base* const* units, int unitCount, int offset, int count) noexcept;
    static constexpr int kMaxLanes = 4;

    ug_base();
    ~ug_base() override;

    void HandleUINotify(int code, int value) noexcept override;
    void HandleEvent(ug_event* event) noexcept override;
    /// A new, unconnected unit of the same type; null when the type cannot make one now.
    virtual ug_base* Create() = 0;
    /// A voice clone with the prototype's plugs and settings, listed in the prototype's clones;
    /// null when Create gave no unit.
    virtual ug_base* Clone(CUGLookupList& lookup);
    /// Back onto the run list, when the unit went to sleep.
    virtual void Wake() noexcept;
    virtual void Suspend() noexcept;
    virtual void Resume() noexcept;
    /// Computes `count` samples from the clock on, handling every event due before their end at
    /// its own sample.
    virtual void Process(int count) noexcept;
    /// Queues a change of a connection's state on this unit (the receiving one).
    virtual void SetPlugState(std::uint32_t time, connector* c, state_type newState) noexcept;
    virtual void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {}
    virtual void ListInterface(InterfaceObjectArray& list) {}
    virtual void Open();
    virtual void Close();
    virtual bool HasPolyphonicInput() const noexcept;
    virtual void SetupBuffers();
    /// Makes on this clone the connections the prototype has.
    virtual void ConnectClone(ug_base* prototype, CUGLookupList& lookup);
    virtual void OnProgramChange(int channel, int program) noexcept {}
    virtual bool CanSleep() const noexcept { return queue.Empty(); }

    /// Lists the descriptions and makes a plug, bound to its member, for each one that the
    /// unit always has (not the spares, which come from the document).
    void CreatePlugs();
    /// The plug whose description has exactly this name, or null.
    UPlug* FindPlug(std::string_view name);
    UPlug* plug(int index) const noexcept { return plugs_[static_cast<std::size_t>(index)].get(); }
    int PlugCount() const noexcept { return static_cast<int>(plugs_.size()); }
    UPlug* AddPlug(std::unique_ptr<UPlug> plug);

    /// Joins an output to an input. A second connection to an audio or MIDI input puts an adder
    /// in front of it. False when the connection cannot be made (see the definition).
    static bool Connect(UPlug* from, UPlug* to);
    /// Moves every connection of the plug to its proxy.
    static void Reroute(UPlug* plug);

    /// Installs the routine, and the lane routine that runs it for several clones at once,
    /// where the unit's type has one for it.
    template <class Unit>
    void SetProcess(void (Unit::*function)(int offset, int count) noexcept,
                    LaneFunction lanes = nullptr) noexcept {
        processFunction = static_cast<ProcessFunction>(function);
        laneFunction = lanes;
    }
    void SleepIfIdle(int offset, int count) noexcept;
    void ResetStaticCountdown() noexcept;

    /// The unit of its document module, not one of its voice clones.
    bool IsMaster() const noexcept { return (flags & UGF_CLONE) == 0; }
    std::string GetName() const;
    /// Shows "name : text" to the user, from any thread.
    void Report(const std::string& text) noexcept;
    /// Queues HandleUINotify(code, 0) for the audio thread (user-interface thread).
    void PostUINotify(int code);

    void PostEvent(ug_event* event, bool wake) noexcept;
    /// One UET_MIDI per unread message of the reader, at the message's time. Channel -1 passes
    /// every message, another channel only its own and system messages; the rest are dropped.
    void PostMidi(midi_input& reader, int channel, std::uint32_t tag) noexcept;
    void PostProgramChange(std::uint32_t time, int program) noexcept;
    template <class Unit>
    void PostRunFunction(std::uint32_t time, void (Unit::*function)()) noexcept {
        PostCall(time, UMemberCall(static_cast<Unit*>(this), function));
    }
    void DropStateChanges(const connector* c) noexcept;

    /// The rate, block length and host of the unit's engine.
    const EngineContext& Context() const noexcept;
    float SampleRate() const noexcept;
    /// The engine block length: the length of every sample buffer of the unit.
    int BlockLength() const noexcept;

    /// The clock as a position in the sample buffers of the current engine block.
    int BufferPosition() const noexcept;
    /// Asks the user-interface thread to bring the unit's document module up to date with the
    /// unit (a value the engine moved, a display to redraw); nothing for a module that has no
    /// such side.
    void QueueDocumentRefresh() noexcept;

    int voiceIndex = -1; // while voices are decided a drum tag, from Open on the voice's index
    ug_container* container = nullptr;
    ug_base* patchOwner = nullptr;
    ProcessFunction processFunction;
    /// Null while the process function has no lane routine.
    LaneFunction laneFunction = nullptr;
    int sortOrder = -1;
    ug_base* previous = nullptr;
    ug_base* next = nullptr;
    /// The next voice clone of the same module (the list starts at the module's own unit).
    std::atomic<ug_base*> clones{nullptr};
    int staticCountdown = 0;
    bool asleep = false;
    int audioInputCount = 0;
    int audioOutputCount = 0;
    std::vector<float*> outputBufferPtrs;
    std::vector<float*> inputBufferPtrs;
    CUG* documentModule = nullptr;
    /// Notifications from the user-interface thread waiting for the next block, one bit per
    /// code, and the unit's link in the master's list of such units (see PostNotify).
    std::atomic<std::uint32_t> pendingNotifications{0};
    std::atomic<bool> notificationQueued{false};
    ug_base* nextNotified = nullptr;

protected:
    /// Acquires an event record from the engine's pool; null when none can be had (the event
    /// is then lost, which is better than stopping the audio thread).
    ug_event* NewEvent(std::uint32_t time, int type, std::int32_t parm1 = 0,
                       std::uint32_t parm2 = 0, void* extra = nullptr) noexcept;

private:
    void DoNothing(int offset, int count) noexcept {}
    void PostCall(std::uint32_t time, const UMemberCall& call) noexcept;
    void ReceiveState(const ug_event& event) noexcept;
    static bool InsertAdder(UPlug*& from, UPlug* to);

    std::vector<std::unique_ptr<UPlug>> plugs_;
    std::vector<std::unique_ptr<USampBlock>> outputBlocks_;
    std::unique_ptr<USampBlock*[]> inputBlockSlots_;
};

/// The registry's factory for a unit class.
template <class Unit>
ug_base* UnitFactory() {
    return new Unit;
}
