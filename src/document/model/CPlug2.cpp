/*
 * Creates plugs from their type's descriptions, checks the rules for joining two of them, and
 * keeps spares and container boundary pairs up to date. Connect only checks and then asks the
 * container for the line; AddLine enters a line into one plug and makes the spare plugs and the
 * boundary partner it calls for. A line's two ends must be set before AddLine runs, since it looks
 * up the plug at the far end. Loading restores the lists and links directly instead.
 */
#include "document/model/CPlug2.h"

#include <algorithm>

#include "document/model/CContainer.h"
#include "document/model/CLine2.h"
#include "document/model/OldStructureObjects.h"
#include "document/model/CUG.h"
#include "document/registry/Module_Info.h"
#include "platform/os/MessageSink.h"

const ArchiveClass CPlug2::archiveClass = ArchiveClass::Of<CPlug2>("CPlug2", 2, SchemaPolicy::Versionable);
const ArchiveClass CPlugNameable::archiveClass = ArchiveClass::Of<CPlugNameable, CPlug2>("CPlugNameable", 1);
const ArchiveClass CPlugIO2::archiveClass = ArchiveClass::Of<CPlugIO2, CPlugNameable>("CPlugIO2", 1);

std::unique_ptr<CPlug2> CPlug2::Create(CUG& owner, std::uint16_t plugId) {
    // A spare copies the id of a plug read from a file, which may name no description: such a
    // plug gets the inert one, like the plug it copies.
    const InterfaceObject& description = DescriptionOf(&owner, plugId);
    std::unique_ptr<CPlug2> plug;
    // Tested before the nameable flag, so a container plug gets the linking class even if its
    // description carries both.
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
    // This also covers CPlugIO2, which derives from CPlugNameable.
    if (auto* nameable = dynamic_cast<CPlugNameable*>(plug.get())) nameable->userName = description.name;
    return plug;
}

const InterfaceObject& CPlug2::DescriptionOf(const CUG* owner, std::uint16_t plugId) {
    static const InterfaceObject inert{-1, -1, {}, {}, {}, {}, 0};
    if (owner == nullptr || owner->moduleType == nullptr) return inert;
    const auto& descriptions = owner->moduleType->plugDescriptions;
    // With five descriptions, ids 0 to 4 are valid and 5 gets the inert one, which is static
    // because callers keep a reference.
    return plugId < descriptions.size() ? descriptions[plugId] : inert;
}

void CPlug2::SetValueText(const std::string& text) {
    if (text == valueText) return;
    valueText = text;
    ValueChanged();
}

std::string CPlug2::ChoiceListText() const {
    if (owner) {
        // A non-empty list from the module takes precedence over the description's.
        std::string own = owner->PlugChoiceList(*this);
        if (!own.empty()) return own;
    }
    const InterfaceObject& description = Description();
    return description.dataType == DT_ENUM || (description.flags & IO_LIST_AS_CHOICES) != 0 ? description.listItems
                                                                                          : std::string();
}

bool CPlug2::IsHidden() const {
    if ((Description().flags & IO_AUTODUPLICATE) == 0 || !lines.empty()) return false;
    const CPlug2* linked = LinkedPlug();
    // A boundary plug stays visible as long as either side has a connection; both must be
    // unconnected for it to count as a spare.
    return linked == nullptr || linked->lines.empty();
}

std::string CPlug2::ConnectedChoiceListText() const {
    // Breadth first over connections and boundary links; each plug is looked at once, so a
    // damaged patch with a loop through boundaries cannot keep the search going.
    std::vector<const CPlug2*> pending{this};
    // Indexing rather than iterators, because visit appends to the vector and may move its
    // storage.
    for (std::size_t next = 0; next < pending.size(); ++next) {
        const CPlug2* plug = pending[next];
        const auto visit = [&pending](const CPlug2* far) {
            if (far && std::find(pending.begin(), pending.end(), far) == pending.end()) pending.push_back(far);
        };
        // The starting plug's own choices are skipped, since the caller wants those of the plugs
        // it leads to.
        if (plug != this) {
            std::string choices = plug->ChoiceListText();
            if (!choices.empty()) return choices;
        }
        for (const CLine2* line : plug->lines) visit(line->OtherEnd(*plug));
        visit(plug->LinkedPlug());
    }
    return {};
}

bool CPlug2::IsConnectedTo(const CPlug2& other) const {
    return std::any_of(lines.begin(), lines.end(), [&](const CLine2* line) { return line->OtherEnd(*this) == &other; });
}

namespace {

void Refuse(const char* reason) { MessageSink::Current().Show(reason, MessageIcon::Warning); }

bool TakesOnlyOneInput(const CPlug2& plug) {
    // True only once the input has a connection, so the first is always allowed; MIDI and audio
    // inputs may take several.
    return plug.Direction() == DR_IN && plug.DataType() != DT_MIDI && plug.DataType() != DT_AUDIO &&
           !plug.lines.empty();
}

/// The choices of the plug at the other end of a plug's first connection.
const std::string& FirstPartnerChoices(const CPlug2& plug) {
    // The list of lines must not be empty; callers make sure with IsConnectedListOutput first.
    return plug.lines.front()->OtherEnd(plug)->Description().listItems;
}

bool IsConnectedListOutput(const CPlug2& plug) {
    return plug.DataType() == DT_ENUM && plug.Direction() == DR_OUT && !plug.lines.empty();
}

}  // namespace

CLine2* CPlug2::Connect(CPlug2& other) {
    if (&other == this) return nullptr;
    // Two unlinked container plugs both report DR_CONTAINER_IO and are refused here too.
    if (Direction() == other.Direction()) {
        Refuse("Can't connect same direction plugs (plugs on the left = Inputs, right = Outputs");
        return nullptr;
    }
    // An unlinked container plug has no signal type of its own yet, so it may join a plug of any
    // type.
    if (DataType() != other.DataType() && Direction() != DR_CONTAINER_IO && other.Direction() != DR_CONTAINER_IO) {
        Refuse("Can't connect different plug types (eg you can't connect a voltage p_to a filename)");
        return nullptr;
    }
    if (TakesOnlyOneInput(*this) || TakesOnlyOneInput(other)) {
        Refuse("This type of plug only accepts only one input");
        return nullptr;
    }
    // The first connection fixes a list output's choices: once it drives a plug with one list, a
    // plug with a different list is refused. The next test does the same with the roles swapped.
    if (IsConnectedListOutput(other) && FirstPartnerChoices(other) != Description().listItems) {
        Refuse("The choices in this listbox are not compatible with that plug");
        return nullptr;
    }
    if (IsConnectedListOutput(*this) && other.Description().listItems != FirstPartnerChoices(*this)) {
        Refuse("This is the wrong type of listbox");
        return nullptr;
    }
    if (IsConnectedTo(other)) {
        Refuse("These two plugs are already connected");
        return nullptr;
    }
    CContainer* container = owner != nullptr ? owner->parent : nullptr;
    // Plugs whose modules do not share a container get null without a message.
    if (container == nullptr || other.owner == nullptr || other.owner->parent != container) return nullptr;
    return &container->CreateLine(*this, other);
}

void CPlug2::AddLine(CLine2& line) {
    // Taken before the line is added, as the copied value and the spare both belong to the first
    // connection only.
    const bool first = lines.empty();
    lines.push_back(&line);
    const InterfaceObject& description = Description();
    if ((description.flags & IO_COPIES_DRIVEN_VALUE) != 0 && first && line.fromPlug == this) {
        valueText = line.toPlug->valueText;
    }
    if ((description.flags & IO_AUTODUPLICATE) == 0 || !first) return;
    CPlug2* linked = LinkedPlug();
    // The other side made both spares when it got its first connection, so another pair here would
    // be surplus. When the outer plug is connected first, it creates a spare on each side, and the
    // later inner connection stops at this test.
    if (linked != nullptr && !linked->lines.empty()) return;
    if (linked != nullptr) linked->owner->AddPlug(CPlug2::Create(*linked->owner, linked->plugId));
    // SetName renames the linked plug as well, so both sides show the name of the plug first
    // connected.
    if (auto* nameable = dynamic_cast<CPlugNameable*>(this)) nameable->SetName(line.OtherEnd(*this)->Name());
    owner->AddPlug(CPlug2::Create(*owner, plugId));
}

void CPlugNameable::SetName(const std::string& name) {
    userName = name;
    if (auto* linked = dynamic_cast<CPlugNameable*>(LinkedPlug())) linked->userName = name;
}

void CPlugIO2::AddLine(CLine2& line) {
    // The partner must exist before the base AddLine runs, because that looks at LinkedPlug to
    // decide whether the other side needs a spare.
    const bool linking = linkedPlug == nullptr && LinkAcrossBoundary(*line.OtherEnd(*this));
    CPlug2::AddLine(line);
    // LinkAcrossBoundary names only this plug, and the base AddLine renames the pair only for
    // auto-duplicate plugs, so the name is passed on here.
    if (linking) linkedPlug->userName = userName;
}

bool CPlugIO2::LinkAcrossBoundary(const CPlug2& otherEnd) {
    CUG* otherSide = BoundaryPartner();
    const int id = otherSide != nullptr ? otherSide->FirstPlugIdOfDirection(DR_CONTAINER_IO) : -1;
    if (id < 0) return false;
    auto created = CPlug2::Create(*otherSide, static_cast<std::uint16_t>(id));
    // The pointer is taken before ownership moves to the other module; a plug of the wrong class
    // is discarded here with nothing added.
    auto* partner = dynamic_cast<CPlugIO2*>(created.get());
    if (partner == nullptr) return false;
    otherSide->AddPlug(std::move(created));
    linkedPlug = partner;
    partner->linkedPlug = this;
    // Each plug's direction is opposite to its partner's. Joined to an output, this plug gets 0
    // and acts as an input, while the partner gets 1 and acts as an output.
    const bool signalEnters = otherEnd.Direction() == DR_OUT;
    linkedDirection = signalEnters ? 0 : 1;
    partner->linkedDirection = signalEnters ? 1 : 0;
    // This plug drives an input, so the partner becomes an input and starts with the value that
    // input had.
    if (!signalEnters) partner->valueText = otherEnd.valueText;
    userName = otherEnd.Name();
    return true;
}

CUG* CPlugIO2::BoundaryPartner() const {
    if (owner == nullptr) return nullptr;
    if (owner->moduleType != nullptr && (owner->moduleType->flags & MTF_IO_MOD) != 0) return owner->parent;
    auto* container = dynamic_cast<CContainer*>(owner);
    return container != nullptr ? container->IoModule() : nullptr;
}

void CPlug2::Serialize(Archive& ar) {
    ar.Io(plugId);
    ar.Io(valueText);
    if (ar.FileVersion() < 36) return;
    if (ar.IsStoring()) {
        ar.WriteObjectList(lines);
        return;
    }
    for (PersistentObject* object : ar.ReadObjectList()) {
        // Files before version 45 list old connection objects here; the container converts them
        // and the new connection is attached to its plugs after reading.
        if (auto* line = dynamic_cast<CLine2*>(object)) {
            // Appended directly rather than through AddLine, so that reading creates no new spares
            // or partners.
            lines.push_back(line);
        } else if (object == nullptr || dynamic_cast<CLine*>(object) == nullptr) {
            throw ArchiveException(ArchiveError::BadClass, "a plug lists something that is not a connection");
        }
    }
}

void CPlugNameable::Serialize(Archive& ar) {
    CPlug2::Serialize(ar);
    ar.Io(userName);
}

void CPlugIO2::Serialize(Archive& ar) {
    const int version = ar.FileVersion();
    // Before version 29 the name followed the direction instead of preceding it, so those files
    // skip the nameable part and read the name further down.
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
            // Other container plugs are passed over: asking one for its type could lead straight
            // back to this plug and never end.
            if (other != nullptr && dynamic_cast<const CPlugIO2*>(other) == nullptr) return other->DataType();
        }
    }
    return Description().dataType;
}
