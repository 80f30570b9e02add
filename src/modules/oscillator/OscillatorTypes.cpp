// The oscillator family.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/oscillator/ug_oscillator2.h"

void RegisterOscillatorTypes(ModuleRegistry& registry) {
    registry.BindUnit(0, "Oscillator", &UnitFactory<ug_oscillator2>);
    registry.BindUnit(10, "SAMPLE Adder", &UnitFactory<ug_oscillator2>);
    registry.BindUnit(88, "New Osc", &UnitFactory<ug_oscillator2>);
}
