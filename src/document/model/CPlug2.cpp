#include "document/model/CPlug2.h"

#include <algorithm>

#include "document/model/CLine2.h"
#include "document/model/CUG.h"
#include "document/registry/Module_Info.h"

const ArchiveClass CPlug2::archiveClass = ArchiveClass::Of<CPlug2>("CPlug2", 2, SchemaPolicy::Versionable);
const ArchiveClass CPlugNameable::archiveClass = ArchiveClass::Of<CPlugNameable, CPlug2>("CPlugNameable", 1);
const ArchiveClass CPlugIO2::archiveClass = ArchiveClass::Of<CPlugIO2, CPlugNameable>("CPlugIO2", 1);

std::unique_ptr<CPlug2> CPlug2::Create(CUG& owner, std::uint16_t plugId) {
    const InterfaceObject& description = owner.moduleType->plugDescriptions.at(plugId);
    std::unique_ptr<CPlug2> plug;
    if (description.direction == DR_CONTAINER_IO) {
        plug = std::make_unique<CPlugIO2>();
    } else if ((description.flags & IO_NAMEABLE) != 0) {
        plug = std::make_unique<CPlugNameable>();
    } else {
        plug = std::make_unique<CPlug2>();
    }
    plug->owner = &owner;
    plug->plugId = plugId;
    plug->valueText = description.defaultValue;
    if (auto* nameable = dynamic_cast<CPlugNameable*>(plug.get())) nameable->userName = description.name;
    return plug;
}

const InterfaceObject& CPlug2::Description() const {
    static const InterfaceObject inert{-1, -1, {}, {}, {}, {}, 0};
    if (owner == nullptr || owner->moduleType == nullptr) return inert;
    const auto& descriptions = owner->moduleType->plugDescriptions;
    return plugId < descriptions.size() ? descriptions[plugId] : inert;
}

bool CPlug2::IsHidden() const {
    if ((Description().flags & IO_AUTODUPLICATE) == 0 || !lines.empty()) return false;
    const CPlug2* linked = LinkedPlug();
    return linked == nullptr || linked->lines.empty();
}

bool CPlug2::IsConnectedTo(const CPlug2& other) const {
    return std::any_of(lines.begin(), lines.end(), [&](const CLine2* line) { return line->OtherEnd(*this) == &other; });
}

void CPlug2::Serialize(Archive& ar) {
    ar.Io(plugId);
    ar.Io(valueText);
    if (ar.FileVersion() >= 36) ar.Io(lines);
}

void CPlugNameable::Serialize(Archive& ar) {
    CPlug2::Serialize(ar);
    ar.Io(userName);
}

void CPlugIO2::Serialize(Archive& ar) {
    const int version = ar.FileVersion();
    if (ar.IsStoring() || version >= 29) {
        CPlugNameable::Serialize(ar);
    } else {
        CPlug2::Serialize(ar);
    }
    ar.Io(linkedDirection);
    if (ar.IsLoading() && version < 29) ar.Io(userName);
    ar.Io(linkedPlug);
}

int CPlugIO2::Direction() const {
    if (linkedPlug == nullptr) return DR_CONTAINER_IO;
    return linkedDirection == 0 ? DR_IN : DR_OUT;
}

int CPlugIO2::DataType() const {
    for (const CPlug2* side : {static_cast<const CPlug2*>(this), static_cast<const CPlug2*>(linkedPlug)}) {
        if (side == nullptr) continue;
        for (const CLine2* line : side->lines) {
            const CPlug2* other = line->OtherEnd(*side);
            if (other != nullptr && dynamic_cast<const CPlugIO2*>(other) == nullptr) return other->DataType();
        }
    }
    return Description().dataType;
}
