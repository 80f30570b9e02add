// External module libraries: the built-in "Plugin" type that stands in for a missing library,
// and the types of the libraries a patch carries.
#include "document/registry/ModuleRegistry.h"
#include "modules/ModuleCatalogue.h"
#include "modules/external/Module_Info_Plugin.h"
#include "modules/external/ug_plugin.h"

void RegisterExternalTypes(ModuleRegistry& registry) {
    // Its unit has no library: it lists placeholder plugs and is never built.
    registry.BindUnit(113, "Plugin", &UnitFactory<ug_plugin>);
    registry.SetLibraryTypeMaker(&Module_Info_Plugin::Make);
}
