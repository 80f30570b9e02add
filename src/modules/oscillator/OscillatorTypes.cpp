// The oscillator family.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/oscillator/ug_oscillator2.h"
#include "modules/oscillator/ug_oscillator_pd.h"

// Types 0, 10 and 88 are built from the same class, so a change to ug_oscillator2 reaches all
// three; type 87 has its own class.
void RegisterOscillatorTypes(ModuleRegistry& registry) {
    registry.BindUnit(0, "Oscillator", &UnitFactory<ug_oscillator2>);
    registry.BindUnit(10, "SAMPLE Adder", &UnitFactory<ug_oscillator2>);
    registry.BindUnit(87, "Phase Dist Osc", &UnitFactory<ug_oscillator_pd>);
    registry.BindUnit(88, "New Osc", &UnitFactory<ug_oscillator2>);
}
