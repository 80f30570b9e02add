// The MIDI family: note sources that turn notes into voltages, and the modules that filter,
// convert, show and make MIDI messages.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/midi/ug_cv_midi.h"
#include "modules/midi/ug_drum_trigger.h"
#include "modules/midi/ug_midi_automator.h"
#include "modules/midi/ug_midi_controllers.h"
#include "modules/midi/ug_midi_filter.h"
#include "modules/midi/ug_midi_keyboard.h"
#include "modules/midi/ug_midi_monitor.h"
#include "modules/midi/ug_midi_port.h"
#include "modules/midi/ug_midi_to_cv.h"
#include "modules/midi/ug_patch_sel.h"

// Binds each MIDI unit class to a number and a name through the address of its UnitFactory
// instance, so no unit is constructed here. The numbers are distinct but not contiguous, and a new
// entry needs one that is not in use. A class can't always be told from its label.
void RegisterMidiTypes(ModuleRegistry& registry) {
    registry.BindUnit(9, "Midi to CV", &UnitFactory<ug_midi_to_cv>);
    registry.BindUnit(14, "Drum Trigger", &UnitFactory<ug_drum_trigger>);
    registry.BindUnit(15, "Patch Select", &UnitFactory<ug_patch_sel>);
    registry.BindUnit(16, "MIDI In", &UnitFactory<ug_midi_in>);
    registry.BindUnit(30, "MIDI Out", &UnitFactory<ug_midi_out>);
    registry.BindUnit(31, "Controllers", &UnitFactory<ug_midi_controllers>);
    registry.BindUnit(64, "KeyBoard", &UnitFactory<ug_midi_keyboard>);
    registry.BindUnit(77, "MIDI Monitor", &UnitFactory<ug_midi_monitor>);
    // The label and the class name differ here: "Trigger to MIDI" is implemented by ug_cv_midi, so
    // search by class to find its code.
    registry.BindUnit(84, "Trigger to MIDI", &UnitFactory<ug_cv_midi>);
    registry.BindUnit(90, "MIDI Automator", &UnitFactory<ug_midi_automator>);
    registry.BindUnit(91, "MIDI Automator Output", &UnitFactory<ug_midi_automator_out>);
    registry.BindUnit(92, "MIDI Filter", &UnitFactory<ug_midi_filter>);
}
