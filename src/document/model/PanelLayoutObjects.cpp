/*
 * Reads and stores the objects that lay out a panel: controls, groups, boxes, tabs and portals.
 * Lists have no count in the file; they are written entry by entry and closed by a null object,
 * which ends the reading loop. Fields added in later versions are skipped for older files and keep
 * their defaults.
 */
#include "document/model/PanelLayoutObjects.h"

#include "document/model/ModuleTypes.h"

const ArchiveClass control_ob::archiveClass = ArchiveClass::Of<control_ob, CDocOb>("control_ob", 1);
const ArchiveClass control_group_ob::archiveClass =
    ArchiveClass::Of<control_group_ob, control_ob>("control_group_ob", 1);
const ArchiveClass CPanelBox2::archiveClass = ArchiveClass::Of<CPanelBox2, CDocOb>("CPanelBox2", 1);
const ArchiveClass CTabBox::archiveClass = ArchiveClass::Of<CTabBox, CDocOb>("CTabBox", 1);
const ArchiveClass CPortal::archiveClass = ArchiveClass::Of<CPortal, CDocOb>("CPortal", 1);

namespace {

/// The type, caption and rectangle of a panel box; files up to version 40 stored no type, as
/// every box was a panel group then.
void SerializeBox(CDocOb& box, Archive& ar, std::string& caption, ArchiveRect& rect) {
    if (ar.IsStoring() || ar.FileVersion() > 40) {
        box.CDocOb::Serialize(ar);
    } else {
        // The base part is absent from these files, so the type is set by name.
        box.moduleType = TypeByName("Panel Group");
    }
    ar.Io(caption);
    ar.Io(rect);
}

}  // namespace

void control_ob::Serialize(Archive& ar) {
    CDocOb::Serialize(ar);
    ar.Io(panelRect);
    ar.Io(value);
    if (ar.IsLoading()) {
        // A null object ends the list, so a member stored with a null object would cut it short
        // and misplace what follows.
        while (CDocOb* object = ar.ReadObject<CDocOb>()) {
            Member member{object, {}};
            for (auto& v : member.values) v = ar.ReadInt();
            members.push_back(member);
        }
    } else {
        for (auto& member : members) {
            ar.WriteObject(member.object);
            for (auto v : member.values) ar.WriteInt(v);
        }
        ar.WriteObject(nullptr);
    }
}

void control_group_ob::Serialize(Archive& ar) {
    control_ob::Serialize(ar);
    if (ar.IsLoading()) {
        while (CDocOb* object = ar.ReadObject<CDocOb>()) groupMembers.push_back(object);
    } else {
        // These entries are bare object references, without the three integers that the members
        // have.
        for (CDocOb* object : groupMembers) ar.WriteObject(object);
        ar.WriteObject(nullptr);
    }
}

void CPanelBox2::Serialize(Archive& ar) { SerializeBox(*this, ar, caption, rect); }

void CTabBox::Serialize(Archive& ar) {
    SerializeBox(*this, ar, caption, rect);
    if (ar.IsLoading()) {
        while (PersistentObject* object = ar.ReadObject()) {
            // Anything that is not a document object is stored without its tab number.
            if (auto* docOb = dynamic_cast<CDocOb*>(object)) pages.push_back({docOb, ar.ReadInt()});
        }
    } else {
        for (const auto& page : pages) {
            ar.WriteObject(page.object);
            ar.WriteInt(page.tab);
        }
        ar.WriteObject(nullptr);
    }
}

void CPortal::Serialize(Archive& ar) {
    CDocOb::Serialize(ar);
    ar.Io(caption);
    ar.Io(rect);
    // Files before version 68 have no style, which leaves the default of 3.
    if (ar.IsStoring() || ar.FileVersion() >= 68) ar.Io(style);
}
