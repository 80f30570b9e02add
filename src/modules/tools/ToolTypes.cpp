// The patch-testing and patch-programming tools.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/tools/UThrasher.h"
#include "modules/tools/ug_genprog.h"

// Binds three unit classes to the numbers 22, 78 and 79 and their module names, each with a
// factory instantiated for its class.
void RegisterToolTypes(ModuleRegistry& registry) {
    registry.BindUnit(22, "Thrasher", &UnitFactory<UThrasher>);
    registry.BindUnit(78, "GenProg", &UnitFactory<ug_genprog>);
    registry.BindUnit(79, "GenProg Trigger", &UnitFactory<ug_genprog_trigger>);
}
