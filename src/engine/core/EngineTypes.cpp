// The engine's own units: containers and their boundaries, voices, note sources, the adders it inserts, and the host's input and output.
#include "engine/core/EngineTypes.h"

#include "document/registry/ModuleRegistry.h"
#include "engine/core/ug_adder.h"
#include "engine/core/ug_io_mod.h"
#include "engine/host/ug_vst_in.h"
#include "engine/host/ug_vst_out.h"
#include "engine/midi/ug_adder_midi.h"
#include "engine/midi/ug_notesource.h"
#include "engine/voices/ug_container.h"
#include "engine/voices/ug_voice_combiner.h"
#include "engine/voices/ug_voice_monitor.h"

// Each call hands the registry a type number, a name and the factory instantiated for one unit
// class.
void RegisterEngineTypes(ModuleRegistry& registry) {
    // EngineBuilder casts a container's unit to ug_container: with an unrelated class bound here,
    // CreateRoot would delete the unit and return null, and CreateUG would leave the contents
    // unbuilt.
    registry.BindUnit(3, "Container", &UnitFactory<ug_container>);
    registry.BindUnit(4, "IO Mod", &UnitFactory<ug_io_mod>);
    registry.BindUnit(18, "MIDI Adder(obsolete)", &UnitFactory<ug_adder_midi>);
    registry.BindUnit(28, "Notesource", &UnitFactory<ug_notesource>);
    registry.BindUnit(32, "VoiceMonitor", &UnitFactory<ug_voice_monitor>);
    registry.BindUnit(71, "Float Adder", &UnitFactory<ug_adder>);
    // Takes the same factory as type 18, so both numbers stand for the same unit class.
    registry.BindUnit(74, "MIDI Adder2", &UnitFactory<ug_adder_midi>);
    registry.BindUnit(94, "VST Input", &UnitFactory<ug_vst_in>);
    registry.BindUnit(95, "VST Output", &UnitFactory<ug_vst_out>);
    registry.BindUnit(118, "Voice Combiner", &UnitFactory<ug_voice_combiner>);
}
