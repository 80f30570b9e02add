#include "document/model/CPlug2.h"

#include "document/model/CUG.h"
#include "document/registry/Module_Info.h"

CPlug2::CPlug2(CUG* owner, std::uint16_t plugId) : plugId(plugId), owner(owner) {
    valueText = Description().defaultValue;
}

const InterfaceObject& CPlug2::Description() const {
    // A module always carries the type it was created from, and its plugs only ids of that
    // type's descriptions; a missing one means a broken invariant, not bad input.
    return owner->moduleType->plugDescriptions.at(plugId);
}

bool CPlug2::IsHidden() const {
    if ((Description().flags & IO_AUTODUPLICATE) == 0 || !lines.empty()) return false;
    const CPlug2* linked = LinkedPlug();
    return linked == nullptr || linked->lines.empty();
}
