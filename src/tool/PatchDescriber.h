#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/CQuorvelDocVST.h"
#include "tool/PatchAssembler.h"
#include "tool/PatchSource.h"

class CControl;

/// Describes a loaded document in the readable form, leaving out whatever a new object has
/// anyway. Connections are found by making them again, in the order the assembler will, on a
/// copy built from the description: so every plug is named as it is named at the moment the
/// assembler looks for it (spares and container plugs appear, and take names, as connections
/// are made), and the plug names, link directions and values that differ afterwards are written
/// out. Skins are not described here: they are written out as folders (SkinFolder). The
/// registry must be held while it works.
class PatchDescriber {
public:
    /// Describes `document`.
    DocumentSource Describe(const CQuorvelDocBase& document);
    /// What the description could not show; empty when building it gives the document's bytes.
    const std::vector<std::string>& Notes() const { return notes_; }

private:
    void Module(const CDocOb& object, ModuleSource& source, bool ownIo);
    void Container(const CContainer& container, ContainerSource& source);
    void Control(const CControl& control, const CControl& fresh, ModuleSource& source);
    void PanelObject(const CDocOb& object, const CDocOb& fresh, ModuleSource& source);
    /// The objects the panel objects of `container` refer to, by the names the source gives them.
    void PanelMembers(const CContainer& container, ContainerSource& source);
    /// How the source names `member`, a child of `container`: its label or title, or a label
    /// given to it now. Nothing when the source does not list it.
    std::optional<std::string> MemberName(const CContainer& container, ContainerSource& source, const CDocOb& member);
    void Connections(const CContainer& container, ContainerSource& source);
    /// The plug names and link directions that the connections did not give, then the same
    /// given to the copy.
    void PlugSettings(const ModuleSource& root);
    void Values();
    CPlug2* Replayed(const CPlug2& plug);
    /// How the source names `plug` of the copy, in the copy's present state.
    PlugRef Reference(const ModuleSource* module, const CPlug2& plug, bool free) const;
    ModuleSource* SourceOf(const CDocOb& object) const;

    std::vector<std::string> notes_;
    PatchAssembler replay_{""};
    std::map<const CDocOb*, ModuleSource*> sources_;
    std::map<const CPlug2*, CPlug2*> plugs_;
};
