// The MIDI family: note sources that turn notes into voltages.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/midi/ug_drum_trigger.h"
#include "modules/midi/ug_midi_to_cv.h"

void RegisterMidiTypes(ModuleRegistry& registry) {
    registry.BindUnit(9, "Midi to CV", &UnitFactory<ug_midi_to_cv>);
    registry.BindUnit(14, "Drum Trigger", &UnitFactory<ug_drum_trigger>);
}
