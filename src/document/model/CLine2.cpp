/*
 * Saves a connection's two end plugs, finds the plug opposite a given one and announces highlight
 * changes.
 */
#include "document/model/CLine2.h"

#include "document/model/CPlug2.h"
#include "document/model/ModuleTypes.h"

const ArchiveClass CLine2::archiveClass = ArchiveClass::Of<CLine2, CDocOb>("CLine2", 1);

void CLine2::Serialize(Archive& ar) {
    const int version = ar.FileVersion();
    if (ar.IsStoring() || version >= 37) {
        CDocOb::Serialize(ar);
        // Files of versions 37 to 50 may leave the type unresolved; older ones skip the base
        // record, and this step with it.
        if (ar.IsLoading() && version <= 50 && moduleType == nullptr) moduleType = TypeByName("Line");
    }
    ar.Io(fromPlug);
    ar.Io(toPlug);
}

CPlug2* CLine2::OtherEnd(const CPlug2& plug) const {
    if (fromPlug == &plug) return toPlug;
    if (toPlug == &plug) return fromPlug;
    return nullptr;
}

void CLine2::SetHighlight(int state) {
    if (state == highlight) return;
    highlight = state;
    Notify(NC_RECTANGLE_CHANGED);
}
