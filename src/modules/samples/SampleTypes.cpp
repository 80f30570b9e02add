// The sample-player family.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/samples/ug_osc_sf.h"
#include "modules/samples/ug_sample_player.h"
#include "modules/samples/ug_sample_player2.h"

// Ties each number and name to the factory for its unit class; the obsolete player stays bound so
// that old patches holding it still load.
void RegisterSampleTypes(ModuleRegistry& registry) {
    registry.BindUnit(27, "Sample Player obsolete", &UnitFactory<ug_sample_player>);
    registry.BindUnit(86, "Soundfont Player", &UnitFactory<ug_sample_player2>);
    registry.BindUnit(114, "Soundfont Oscillator", &UnitFactory<ug_osc_sf>);
}
