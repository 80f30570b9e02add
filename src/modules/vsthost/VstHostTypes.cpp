// The hosted plug-in family: a VST 2 plug-in running inside the patch.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/vsthost/ug_vst_plugin.h"

void RegisterVstHostTypes(ModuleRegistry& registry) {
    registry.BindUnit(40, "VST Plugin", &UnitFactory<ug_vst_plugin>);
}
