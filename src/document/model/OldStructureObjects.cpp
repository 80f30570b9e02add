/*
 * Reads the line and box objects of old patch files, each class taking the common fields first and
 * then its own. Storing throws.
 */
#include "document/model/OldStructureObjects.h"

#include "document/model/CContainer.h"
#include "document/model/CPlug2.h"

const ArchiveClass CGraphicObject::archiveClass = ArchiveClass::Of<CGraphicObject>("CGraphicObject", 1);
const ArchiveClass CLine::archiveClass = ArchiveClass::Of<CLine, CGraphicObject>("CLine", 1);
const ArchiveClass CPanelBox::archiveClass = ArchiveClass::Of<CPanelBox, CGraphicObject>("CPanelBox", 1);

// These classes are only ever read: this program stores their replacements.
void CGraphicObject::Serialize(Archive& ar) {
    if (ar.IsStoring()) throw ArchiveException(ArchiveError::Generic, "old structure objects are not stored");
    // Older files hold no type number, and it stays -1.
    if (ar.FileVersion() >= 8) typeNumber = ar.ReadInt();
    // The container reference is not kept, but must be read to reach the rectangle behind it.
    ar.ReadObject<CContainer>();
    rect = ar.ReadRect();
}

void CLine::Serialize(Archive& ar) {
    CGraphicObject::Serialize(ar);
    from = ar.ReadObject<CPlug2>();
    to = ar.ReadObject<CPlug2>();
}

void CPanelBox::Serialize(Archive& ar) {
    CGraphicObject::Serialize(ar);
    caption = ar.ReadString();
}
