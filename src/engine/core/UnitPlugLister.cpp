// Gives every module type that has a unit the plug descriptions its unit lists, in every
// program that links the engine, before any registry is filled.
#include <memory>

#include "document/registry/ModuleRegistry.h"
#include "engine/core/ug_base.h"

namespace {

void ListUnitPlugs(Module_Info& type) {
    const std::unique_ptr<ug_base> unit(type.CreateUnit());
    if (!unit) return;
    InterfaceObjectArray list;
    unit->ListInterface(list);
    type.plugDescriptions = list.Items();
    // The member addresses belong to the unit that is about to go.
    for (InterfaceObject& description : type.plugDescriptions) {
        description.variable = nullptr;
        description.bufferPointer = nullptr;
    }
}

const bool listerInstalled = (ModuleRegistry::SetUnitPlugLister(&ListUnitPlugs), true);

} // namespace
