// The delay family.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/delay/ug_delay.h"

// Binds both delay modules, by number and name, to factories for their unit classes.
void RegisterDelayTypes(ModuleRegistry& registry) {
    registry.BindUnit(17, "Delay", &UnitFactory<ug_delay>);
    registry.BindUnit(117, "Delay2", &UnitFactory<ug_delay2>);
}
