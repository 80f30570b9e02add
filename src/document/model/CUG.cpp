#include "document/model/CUG.h"

#include "document/registry/Module_Info.h"

CUG::CUG(const Module_Info& type) : title(type.name) {
    moduleType = &type;
    for (std::size_t id = 0; id < type.plugDescriptions.size(); ++id) {
        plugs.push_back(std::make_unique<CPlug2>(this, static_cast<std::uint16_t>(id)));
    }
}

static bool IsVisible(const CPlug2& plug, int direction, int dataType) {
    return plug.Direction() == direction && plug.DataType() == dataType && !plug.IsHidden();
}

const CPlug2* CUG::FindVisiblePlug(int direction, int dataType, int n) const {
    for (const auto& plug : plugs) {
        if (IsVisible(*plug, direction, dataType) && n-- == 0) return plug.get();
    }
    return nullptr;
}

int CUG::CountVisiblePlugs(int direction, int dataType) const {
    int count = 0;
    for (const auto& plug : plugs) count += IsVisible(*plug, direction, dataType) ? 1 : 0;
    return count;
}
