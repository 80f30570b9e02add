/*
 * Holds a container's units in voices and opens, closes and destroys them along with itself.
 * AddUnit takes ownership of a unit and links it back to its container; IoMod uses it to file the
 * hidden unit it makes on the first request. That unit goes into voice 0, which the VoiceList
 * constructor creates, so voices.front() needs no check for an empty list.
 */
#include "engine/ug_container.h"

#include "engine/ug_io_mod.h"

ug_container::~ug_container() {
    // The contents go while this unit is still whole: their connections reach its plugs.
    voices.clear();
}

void ug_container::ListInterface(InterfaceObjectArray& list) {
    list.AddUnbound(DT_AUDIO, "Spare", DR_CONTAINER_IO, "0", "", 0x04C,
                    "Connection to a module inside");
    list.Add(polyphony, "Polyphony", DR_PARAMETER, "6", "range 1,200", 0,
             "Limits the number of notes you can play at once. (Changes take effect next time "
             "you re-start the sound)");
    list.Add(midiAutomation, "MIDI Automation", DR_PARAMETER, "0", "", 0,
             "Enables Automation of incoming MIDI Controllers to Knobs. Requires 'MIDI "
             "Automator' module inside Container");
}

void ug_container::Open() {
    ug_base::Open();
    SetProcess(&ug_container::SleepIfIdle);
    for (const auto& voice : voices) {
        for (const auto& unit : voice->units) {
            unit->Open();
        }
    }
}

// Mirrors Open: the units close while the container itself is still open, and ug_base::Close comes
// last.
void ug_container::Close() {
    for (const auto& voice : voices) {
        for (const auto& unit : voice->units) {
            unit->Close();
        }
    }
    ug_base::Close();
}

void ug_container::AddUnit(Voice* voice, ug_base* unit) {
    voice->units.emplace_back(unit);
    unit->container = this;
}

ug_base* ug_container::IoMod() {
    for (const auto& unit : voices.front()->units) {
        if (unit->flags & UGF_IO_MOD) {
            return unit.get();
        }
    }
    auto* ioMod = new ug_io_mod;
    ioMod->master = master;
    ioMod->CreatePlugs();
    ioMod->SetupBuffers();
    AddUnit(voices.front().get(), ioMod);
    return ioMod;
}
