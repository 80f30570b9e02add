#pragma once

// Public API
//   class ug_container : public VoiceList, public ug_base
//       void AddUnit(Voice* voice, ug_base* unit);   // takes ownership, sets the unit's container
//       ug_base* IoMod();                            // the container's ug_io_mod, made on demand
//       bool midiAutomation;

#include "engine/VoiceList.h"
#include "engine/ug_base.h"

/// The unit of a container: it holds the container's units in its voices, opens and closes
/// them with itself, and computes nothing of its own.
class ug_container : public VoiceList, public ug_base {
public:
    ~ug_container() override;

    ug_base* Create() override { return new ug_container; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;

    void AddUnit(Voice* voice, ug_base* unit);
    /// The hidden unit that holds the value sources of the container's unconnected inputs.
    ug_base* IoMod();

    bool midiAutomation = false;
};
