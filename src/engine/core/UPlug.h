#pragma once
// The plugs of units in the running engine: what connections are bound to, and the stream state
// that travels along them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/registry/InterfaceObject.h"
#include "engine/core/BaseInputArray.h"
#include "engine/core/PendingText.h"
#include "engine/midi/UMidiBuffer.h"
#include "engine/core/state_type.h"

class connector;
class ug_base;

enum UPlugFlags : int {
    /// The input may carry polyphony (its description lacks IO_NOT_POLYPHONIC).
    UPF_POLYPHONIC_INPUT = 0x02,
    /// Reached from a voice's note source while voices are built.
    UPF_FROM_NOTE_SOURCE = 0x04,
    UPF_MULTI_INPUT = 0x10,
};

/// A plug of a unit in the running engine: what one end of a connection is bound to, and the
/// stream state that travels along its connections.
///
/// `variable` is the plug's storage: the bound member of the unit; for an audio output its
/// USampBlock; for an audio input a slot holding the connected output's USampBlock; for a
/// multi-connection input its input array.
class UPlug {
public:
    UPlug(ug_base* owner, const InterfaceObject& description);
    UPlug(ug_base* owner, int direction, int dataType, int flags);
    UPlug(const UPlug&) = delete;
    /// The plug flags a description calls for.
    static int FlagsOf(const InterfaceObject& description) noexcept;
    UPlug& operator=(const UPlug&) = delete;
    virtual ~UPlug();

    /// Sends a new state along every connection of an output. One ST_ONE_OFF per sample time
    /// reaches the receivers of an audio plug; the state then falls back to ST_STOP.
    void TransmitState(std::uint32_t time, state_type newState) noexcept;
    /// Wakes the unit of every input this output feeds (after writing MIDI into it).
    void WakeReceivers() noexcept;
    float* GetSamplePtr() const noexcept;
    /// The sample of the plug's buffer at the owner's clock.
    float GetValue() const noexcept;

    /// A value typed on the panel or stored in the patch, for an input without a module behind
    /// it or for an audio output that holds a stored value. Called on the user-interface thread;
    /// the value is written on the audio thread when the owner handles the notification.
    void SetValueFromString(const std::string& text);
    /// Writes a value text into the plug's member (or every sample of an audio plug's block),
    /// read by the plug's data type.
    void SetValueText(const std::string& text);
    /// Takes the source's current value into this plug's member, by this plug's data type.
    void CopyValueFrom(const UPlug& source);

    /// The ring a MIDI output bound to a midi_output writes, else null (readers of a plug
    /// without one read the never-written empty ring).
    UMidiBuffer* MidiBuffer() const noexcept;
    /// The value of a 16-bit, byte or float plug as it travels with a state change (a 16-bit
    /// value sign-extended); 0 for other data types.
    std::uint32_t ValueBits() const noexcept;
    void StoreValueBits(std::uint32_t bits) noexcept;
    /// Binds the plug to a new input array of the given class, owned by the plug (so it
    /// outlives every connector that refers to it); answers it for the unit to keep.
    template <class Array>
    Array* BindInputArray() {
        auto array = std::make_unique<Array>();
        Array* bound = array.get();
        inputArray_ = std::move(array);
        variable = bound;
        return bound;
    }
    BaseInputArray* InputArray() const noexcept { return inputArray_.get(); }

    /// The plug that receives this input's connections now: the end of its proxy chain.
    UPlug* LastProxy() noexcept;
    int Index() const noexcept;

    /// Hands a value text to the audio thread; the owner must then be notified (code 1).
    void QueueValueText(const std::string& text);
    /// Whether a value set from the panel or the patch waits to be sent; writes it if so
    /// (audio thread).
    bool TakeUnsentValue() noexcept;

    float** bufferPtrMember = nullptr;
    ug_base* owner;
    void* variable = nullptr;
    int direction;
    int dataType;
    UPlug* linkedPlug = nullptr;
    int flags;
    UPlug* proxy = nullptr;
    std::vector<connector*> connectors;
    state_type state = ST_STOP;
    std::uint32_t oneOffTime = 0;

private:
    std::unique_ptr<BaseInputArray> inputArray_;
    /// A value text handed over by the user-interface thread and not yet written; owned.
    PendingText pendingText_;
    /// The last value text taken for a plug that does not hold text.
    std::string takenText_;
};
