// The wave file family: a player and a recorder of WAVE files, and the sound card's ends.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/wavefile/ug_soundcard.h"
#include "modules/wavefile/ug_wave_in.h"
#include "modules/wavefile/ug_wave_out.h"

void RegisterWaveFileTypes(ModuleRegistry& registry) {
    registry.BindUnit(1, "Audio Out", &UnitFactory<ug_wave_out>);
    registry.BindUnit(29, "Audio In", &UnitFactory<ug_wave_in>);
    registry.BindUnit(115, "Sound Out", &UnitFactory<ug_soundcard_out>);
    registry.BindUnit(116, "Sound In", &UnitFactory<ug_soundcard_in>);
}
