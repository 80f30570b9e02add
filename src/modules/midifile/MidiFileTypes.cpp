// The MIDI file family: a player of Standard MIDI Files and a recorder into them.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/midifile/ug_midi_player.h"
#include "modules/midifile/ug_midi_recorder.h"

void RegisterMidiFileTypes(ModuleRegistry& registry) {
    registry.BindUnit(8, "MIDI Player", &UnitFactory<ug_midi_player>);
    registry.BindUnit(81, "MIDI Recorder", &UnitFactory<ug_midi_recorder>);
}
