/*
 * Moves stream states and values between the units of the engine. A state goes from TransmitState
 * straight to the unit at the other end of each connection, which gets it with its time and
 * connector. A typed value takes two steps: SetValueFromString queues the text at the plug that
 * holds the value and notifies its owner, and TakeUnsentValue later writes it. All access to the
 * untyped variable is chosen by data type and direction, so these must match what it points at.
 */
#include "engine/core/UPlug.h"

#include <algorithm>
#include <cstring>

#include "document/parameters/NumberText.h"
#include "engine/core/UParameter.h"
#include "engine/core/USampBlock.h"
#include "engine/core/connector.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"
#include "engine/core/ug_base.h"
#include "engine/voices/ug_container.h"

UPlug::UPlug(ug_base* owner, const InterfaceObject& description)
    : bufferPtrMember(description.bufferPointer),
      owner(owner),
      variable(description.variable),
      direction(description.direction),
      dataType(description.dataType),
      flags(FlagsOf(description)) {}

UPlug::UPlug(ug_base* owner, int direction, int dataType, int flags)
    : owner(owner), direction(direction), dataType(dataType), flags(flags) {}

int UPlug::FlagsOf(const InterfaceObject& description) noexcept {
    int flags = 0;
    if ((description.flags & IO_NOT_POLYPHONIC) == 0) flags |= UPF_POLYPHONIC_INPUT;
    if (description.flags & IO_MULTI_INPUT) flags |= UPF_MULTI_INPUT;
    return flags;
}

UPlug::~UPlug() {
    // Each connector takes itself out of this plug's list (and its partner's) when deleted.
    while (!connectors.empty()) {
        // The connector's destructor erases it from this list, which is why the loop takes the
        // last one afresh each time instead of iterating.
        delete connectors.back();
    }
}

void UPlug::TransmitState(std::uint32_t time, state_type newState) noexcept {
    // Repeating a state is no change and is not sent. One-offs are exempt, since each announces a
    // new value.
    if (newState == state && newState != ST_ONE_OFF) {
        return;
    }
    // After a one-off at time 100, a second at 100 is dropped, while one at 101 goes out. A
    // running plug is not held back by this test.
    if (newState == ST_ONE_OFF && dataType == DT_AUDIO && state < ST_RUN && time == oneOffTime) {
        return; // one one-off per sample time
    }
    state = newState;
    for (connector* c : connectors) {
        c->to->owner->SetPlugState(time, c, newState);
    }
    if (newState == ST_ONE_OFF) {
        oneOffTime = time;
        // The plug itself never stays in ST_ONE_OFF, so a following ST_STOP counts as a repeat and
        // is not sent.
        state = ST_STOP;
    } else {
        oneOffTime = 0;
    }
}

void UPlug::WakeReceivers() noexcept {
    for (connector* c : connectors) {
        if (c->from == this && (c->to->owner->flags & UGF_SUSPENDED) == 0) {
            c->to->owner->Wake();
        }
    }
}

float* UPlug::GetSamplePtr() const noexcept {
    // Null is the answer for anything that is not a single audio buffer, a multi-connection input
    // included, whose variable is an input array.
    if (dataType != DT_AUDIO || variable == nullptr || (flags & UPF_MULTI_INPUT)) {
        return nullptr;
    }
    // Here variable is the block itself; for the inputs below it is a slot that holds a pointer to
    // a block, hence the different casts.
    if (direction == DR_OUT || direction == DR_CONTAINER_IO) {
        return static_cast<USampBlock*>(variable)->Buffer();
    }
    // An input without a source (possible only in a damaged patch) reads silence; inputs are
    // never written, so the shared block stays zero.
    USampBlock* connected = *static_cast<USampBlock**>(variable);
    return connected ? connected->Buffer() : const_cast<float*>(USampBlock::Silence());
}

float UPlug::GetValue() const noexcept {
    const float* samples = GetSamplePtr();
    return samples ? samples[owner->BufferPosition()] : 0.0f;
}

void UPlug::SetValueFromString(const std::string& text) {
    if (dataType == DT_MIDI) {
        return;
    }
    if (direction == DR_IN || direction == DR_PARAMETER) {
        // Only a UParameter source accepts the text. An input driven by another unit's output
        // keeps that signal, and the text is ignored.
        if (!connectors.empty()) {
            // A value source made earlier: the new value travels through it.
            if (auto* source = dynamic_cast<UParameter*>(connectors.front()->from)) {
                source->QueueValueText(text);
                source->owner->PostUINotify(1);
            }
            return;
        }
        // The new source belongs to the container's ug_io_mod, so a unit outside any container
        // cannot be given one.
        if (owner->container == nullptr) {
            return;
        }
        ug_base* ioMod = owner->container->IoMod();
        // The first value needs no queueing: the UParameter constructor has already written it
        // when the connection is made.
        UPlug* source = ioMod->AddPlug(std::make_unique<UParameter>(ioMod, this, text));
        ug_base::Connect(source, this);
        return;
    }
    if (direction == DR_OUT && dataType == DT_AUDIO) {
        QueueValueText(text);
        owner->PostUINotify(1);
    }
}

void UPlug::SetValueText(const std::string& text) {
    if (variable == nullptr || (flags & UPF_MULTI_INPUT)) {
        return;
    }
    switch (dataType) {
    case DT_ENUM:
        *static_cast<short*>(variable) = static_cast<short>(ParseIntText(text));
        break;
    case DT_TEXT:
        *static_cast<std::string*>(variable) = text;
        break;
    case DT_DOUBLE:
        *static_cast<double*>(variable) = ParseDoubleText(text);
        break;
    case DT_BOOL:
        *static_cast<bool*>(variable) = ParseIntText(text) != 0;
        break;
    case DT_FLOAT:
        *static_cast<float*>(variable) = static_cast<float>(ParseDoubleText(text));
        break;
    case DT_AUDIO:
        // An audio input's variable is a slot, not a block, so only outputs are filled. A text of
        // "5" sets every sample to 0.5.
        if (direction == DR_OUT) {
            // Volts: 10 V is a sample value of 1.0.
            const float value = static_cast<float>(ParseDoubleText(text) * 0.1);
            auto* block = static_cast<USampBlock*>(variable);
            std::fill_n(block->Buffer(), block->Length(), value);
        }
        break;
    default:
        break;
    }
}

std::uint32_t UPlug::ValueBits() const noexcept {
    if (variable == nullptr || (flags & UPF_MULTI_INPUT)) {
        return 0;
    }
    switch (dataType) {
    case DT_ENUM:
        // Widening through int32 keeps the sign: -1 travels as 0xFFFFFFFF, and StoreValueBits
        // narrows it back to -1.
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(*static_cast<short*>(variable)));
    case DT_BOOL:
        return *static_cast<unsigned char*>(variable);
    case DT_FLOAT: {
        std::uint32_t bits;
        // memcpy takes the float's bit pattern unchanged, where a cast would convert the number:
        // 1.0 travels as 0x3F800000, not as 1.
        std::memcpy(&bits, variable, sizeof bits);
        return bits;
    }
    default:
        return 0;
    }
}

void UPlug::StoreValueBits(std::uint32_t bits) noexcept {
    if (variable == nullptr || (flags & UPF_MULTI_INPUT)) {
        return;
    }
    switch (dataType) {
    case DT_ENUM:
        *static_cast<short*>(variable) = static_cast<short>(bits);
        break;
    case DT_BOOL:
        *static_cast<bool*>(variable) = (bits & 0xFF) != 0;
        break;
    case DT_FLOAT:
        std::memcpy(variable, &bits, sizeof bits);
        break;
    default:
        break;
    }
}

void UPlug::CopyValueFrom(const UPlug& source) {
    // Plugs of different data types have members of different sizes; nothing is copied
    // between them.
    if (source.dataType != dataType || variable == nullptr || source.variable == nullptr ||
        ((flags | source.flags) & UPF_MULTI_INPUT)) {
        return;
    }
    switch (dataType) {
    case DT_TEXT:
        *static_cast<std::string*>(variable) = *static_cast<const std::string*>(source.variable);
        break;
    case DT_DOUBLE:
        *static_cast<double*>(variable) = *static_cast<const double*>(source.variable);
        break;
    case DT_ENUM:
    case DT_BOOL:
    case DT_FLOAT:
        // The types that fit in 32 bits go through the same bit form that state changes use; both
        // sides have the same data type by now.
        StoreValueBits(source.ValueBits());
        break;
    default:
        break;
    }
}

UMidiBuffer* UPlug::MidiBuffer() const noexcept {
    if (dataType != DT_MIDI || direction != DR_OUT || variable == nullptr) {
        return nullptr;
    }
    return &static_cast<midi_output*>(variable)->Buffer();
}

UPlug* UPlug::LastProxy() noexcept {
    UPlug* plug = this;
    // Follows the chain to its end, or answers this plug when it has no proxy. The chain must not
    // loop back on itself.
    while (plug->proxy) {
        plug = plug->proxy;
    }
    return plug;
}

int UPlug::Index() const noexcept {
    // Searches the owner's list by address, so the cost grows with the number of plugs; -1 means
    // the owner does not list this plug.
    for (int i = 0; i < owner->PlugCount(); ++i) {
        if (owner->plug(i) == this) {
            return i;
        }
    }
    return -1;
}

void UPlug::QueueValueText(const std::string& text) {
    pendingText_.Offer(text);
}

bool UPlug::TakeUnsentValue() noexcept {
    // The text is swapped in whole: nothing is allocated or freed on the audio thread.
    if (dataType == DT_TEXT && variable != nullptr) {
        return pendingText_.TakeInto(*static_cast<std::string*>(variable));
    }
    // Other types cannot take the text directly: it lands in takenText_ first and is then parsed
    // into the member.
    if (!pendingText_.TakeInto(takenText_)) {
        return false;
    }
    SetValueText(takenText_);
    return true;
}
