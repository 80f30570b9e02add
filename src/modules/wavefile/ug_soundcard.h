#pragma once
// The "Sound In" and "Sound Out" modules: the engine's side of a sound card's twelve channels.

#include "engine/core/ug_base.h"

/// The engine's side of a sound card's inputs. Inside a plug-in the host owns the audio
/// device (its audio enters through the patch's own input), so the twelve outputs stay at 0
/// and the unit sleeps; patches that hold it load and play.
class ug_soundcard_in : public ug_base {
public:
    static constexpr int kChannels = 12;

    ug_base* Create() override { return new ug_soundcard_in; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
};

/// The engine's side of a sound card's outputs: with the host owning the device, what reaches
/// its twelve inputs is let go.
class ug_soundcard_out : public ug_base {
public:
    ug_base* Create() override { return new ug_soundcard_out; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
};
