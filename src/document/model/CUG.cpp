/*
 * Builds, stores and searches a module's ordered plug list. InitNew fills the list from the type's
 * plug descriptions and Serialize reads it back from an archive; both paths leave the plugs' owner
 * pointing at this module. AddPlug decides the order, and the visible-plug searches count along
 * it, so a change there changes which pin is the n-th. Parameters joins the module's own settings
 * with the plugs that act as settings.
 */
#include "document/model/CUG.h"

#include <algorithm>

#include "document/registry/Module_Info.h"
#include "document/model/ModuleTypes.h"
#include "document/parameters/it_parameter_list.h"
#include "document/parameters/parameter_cug_xtra2.h"

const ArchiveClass CUG::archiveClass = ArchiveClass::Of<CUG, CDocOb>("CUG", 1);

CUG::CUG() {
    parameters.push_back(std::make_unique<parameter_cug_xtra2_text>(
        "Title", [this] { return title; }, [this](const std::string& text) { title = text; }));
}

std::unique_ptr<it_parameter> CUG::Parameters() {
    // The list borrows raw pointers from parameters and plugs, so it must not be used after one of
    // those objects is removed.
    std::vector<generic_parameter*> list;
    for (const auto& parameter : parameters) list.push_back(parameter.get());
    for (const auto& plug : plugs) {
        const InterfaceObject& description = plug->Description();
        const bool setting = description.direction == DR_IN || description.direction == DR_PARAMETER ||
                             (description.direction == DR_OUT && (description.flags & IO_NAMEABLE) != 0);
        if (setting) list.push_back(plug.get());
    }
    return std::make_unique<it_parameter_list>(std::move(list));
}

void CUG::InitNew(const Module_Info& type) {
    CDocOb::InitNew(type);
    title = type.name;
    for (std::size_t id = 0; id < type.plugDescriptions.size(); ++id) {
        // A plug's id is the index of its description in the type.
        AddPlug(CPlug2::Create(*this, static_cast<std::uint16_t>(id)));
    }
}

CPlug2& CUG::AddPlug(std::unique_ptr<CPlug2> plug) {
    plug->owner = this;
    // The comparison is strict, so a plug whose id is already present goes behind its equals.
    auto at = std::find_if(plugs.begin(), plugs.end(), [&](const auto& p) { return p->plugId > plug->plugId; });
    if (at == plugs.end() && !plugs.empty() && plugs.back()->Description().direction == DR_CONTAINER_IO &&
        plug->Description().direction != DR_PARAMETER) {
        // With ids 0, 1 and a trailing container plug 5, a new input with id 6 gives 0, 1, 6, 5.
        at = plugs.end() - 1;
    }
    return **plugs.insert(at, std::move(plug));
}

int CUG::FirstPlugIdOfDirection(int direction) const {
    if (moduleType == nullptr) return -1;
    const auto& descriptions = moduleType->plugDescriptions;
    for (std::size_t id = 0; id < descriptions.size(); ++id) {
        if (descriptions[id].direction == direction) return static_cast<int>(id);
    }
    return -1;
}

CPlug2* CUG::FindPlug(const std::string& name) const {
    for (const auto& plug : plugs) {
        if (plug->Name() == name) return plug.get();
    }
    return nullptr;
}

static bool IsVisible(const CPlug2& plug, int direction, int dataType) {
    return plug.Direction() == direction && plug.DataType() == dataType && !plug.IsHidden();
}

const CPlug2* CUG::FindVisiblePlug(int direction, int dataType, int n) const {
    for (const auto& plug : plugs) {
        // The countdown runs for matching plugs alone: n = 1 passes over the first match and
        // returns the second.
        if (IsVisible(*plug, direction, dataType) && n-- == 0) return plug.get();
    }
    return nullptr;
}

int CUG::CountVisiblePlugs(int direction, int dataType) const {
    int count = 0;
    for (const auto& plug : plugs) count += IsVisible(*plug, direction, dataType) ? 1 : 0;
    return count;
}

void CUG::Serialize(Archive& ar) {
    const int version = ar.FileVersion();
    if (ar.IsStoring() || version >= 37) CDocOb::Serialize(ar);
    ar.Io(plugs);
    for (auto& plug : plugs) {
        if (plug == nullptr) throw ArchiveException(ArchiveError::BadIndex, "a module lists a missing plug");
        plug->owner = this;
    }
    ar.Io(title);
    if (ar.IsLoading() && version <= 7) {
        // The number is consumed even if no type has it; moduleType then keeps its value.
        if (const Module_Info* type = TypeByNumber(ar.ReadInt())) moduleType = type;
    }
    ar.Io(mute);
    if (ar.IsStoring() || version >= 37) ar.Io(structureRect);
}
