#pragma once
// The "KeyBoard" module: notes played on the panel's keyboard enter the patch as MIDI.

#include <cstdint>

#include "engine/core/SpscRing.h"
#include "engine/core/ug_base.h"
#include "engine/midi/midi_output.h"

/// Sends the keys the on-screen keyboard presses and releases as note-on (velocity 90) and
/// note-off (velocity 64) messages on its channel, at the first sample of the engine block
/// after the key. The keys wait in a bounded ring between the user-interface thread and the
/// audio thread: a burst beyond it loses keys rather than stalling either thread.
class ug_midi_keyboard : public ug_base {
public:
    enum Notification { kKeyDown = 3, kKeyUp = 4 };
    static constexpr int kPendingKeys = 128;

    ug_base* Create() override { return new ug_midi_keyboard; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void HandleUINotify(int code, int value) noexcept override;

    /// A key pressed or released on the panel (user-interface thread); false when the ring was
    /// full and the key is lost.
    bool QueueKey(int key, bool down);

private:
    void Send(int offset, int count) noexcept;

    short channel_ = 0;
    midi_output out_;
    SpscRing<std::uint32_t, kPendingKeys> pending_;
};
