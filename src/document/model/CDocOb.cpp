/*
 * Records an object's module type by its registry key and resolves it again on reading, and finds
 * the application by climbing the parent links to the root container.
 */
#include "document/model/CDocOb.h"

#include "document/model/CContainer.h"
#include "document/parameters/it_parameter_list.h"
#include "document/model/ModuleTypes.h"
#include "document/registry/Module_Info.h"

const ArchiveClass CDocOb::archiveClass = ArchiveClass::Of<CDocOb>("CDocOb", 1);

std::unique_ptr<it_parameter> CDocOb::Parameters() { return std::make_unique<it_parameter_list>(std::vector<generic_parameter*>{}); }

DocumentHost* CDocOb::FindDocumentHost() const {
    const CDocOb* top = this;
    while (top->parent != nullptr) top = top->parent;
    // An object not yet placed in a container is its own top, so the cast fails and the answer is
    // null.
    const auto* root = dynamic_cast<const CContainer*>(top);
    return root != nullptr ? root->documentHost : nullptr;
}

void CDocOb::Serialize(Archive& ar) {
    const int version = ar.FileVersion();
    if (ar.IsStoring()) {
        ar.WriteString(moduleType != nullptr ? moduleType->Key() : std::string());
    } else if (version >= 79) {
        // The key is consumed even when the registry does not know it; moduleType then keeps its
        // earlier value.
        if (const Module_Info* type = TypeByKey(ar.ReadString())) moduleType = type;
    } else if (version >= 8) {
        if (const Module_Info* type = TypeByNumber(ar.ReadInt())) moduleType = type;
    }
    // Old files stored a link to the parent here; the container sets it again when it adds us.
    if (ar.IsLoading() && version < 59) ar.ReadObject<CContainer>();
}
