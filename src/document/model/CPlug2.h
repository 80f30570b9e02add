#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/archive/Archive.h"
#include "document/parameters/generic_parameter.h"
#include "document/registry/InterfaceObject.h"

class CUG;
class CLine2;

/// A plug of a module in the document: which of its type's descriptions it instantiates, its
/// value as text and the connections that touch it. Direction, data type and default name come
/// from the shared description. Every plug is also a parameter of its module.
class CPlug2 : public PersistentObject, public generic_parameter {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    CPlug2() = default;
    CPlug2(const CPlug2&) = delete;
    CPlug2& operator=(const CPlug2&) = delete;

    /// A new plug for description `plugId` of the owner's type, of the class the description
    /// calls for (container plug, nameable plug or plain plug).
    static std::unique_ptr<CPlug2> Create(CUG& owner, std::uint16_t plugId);

    /// The description this plug instantiates; an inert one when the module has no type or the
    /// id is not among its descriptions (possible only in damaged files).
    const InterfaceObject& Description() const { return DescriptionOf(owner, plugId); }
    /// The description a plug with this id on this module would have.
    static const InterfaceObject& DescriptionOf(const CUG* owner, std::uint16_t plugId);
    virtual int Direction() const { return Description().direction; }
    int DataType() const override { return Description().dataType; }
    std::string Name() const override { return Description().name; }

    // The plug seen as a parameter.
    std::string ValueText() const override { return valueText; }
    /// A different text tells the plug's observers.
    void SetValueText(const std::string& text) override;
    std::string UnitLabel() const override { return DataType() == DT_AUDIO ? "Volts" : ""; }
    std::uint8_t KindByte() const override { return 0; }
    bool IsShown() const override { return true; }
    bool IsEditable() const override { return true; }
    std::string ChoiceListText() const override;
    std::string HintText() const override { return Description().hint; }
    bool ChoicesShownAsList() const override { return DataType() == DT_ENUM; }
    bool HasChoices() const override { return !ChoiceListText().empty(); }
    /// The plug on the other side of a container boundary, if any.
    virtual CPlug2* LinkedPlug() const { return nullptr; }
    /// The choices of the first plug with choices that this plug's connections lead to,
    /// through container boundaries; empty when none. A list output offers these.
    std::string ConnectedChoiceListText() const;

    /// Connects this plug to another by the connection rules. A refused connection shows its
    /// reason and changes nothing; answers the new connection or null.
    CLine2* Connect(CPlug2& other);
    /// Takes a new connection into `lines`, making the spares and container links it calls for.
    virtual void AddLine(CLine2& line);

    /// An unconnected spare of an auto-duplicate plug is not shown and does not count as a pin:
    /// it only exists so that the next connection has somewhere to go.
    bool IsHidden() const;
    bool IsConnectedTo(const CPlug2& other) const;

    std::uint16_t plugId = 0;
    CUG* owner = nullptr;
    std::string valueText;
    /// The connections that touch the plug; the container owns them.
    std::vector<CLine2*> lines;
    std::uint8_t hiddenMark = 0;
};

/// A plug whose name the user (or its first connection) can set.
class CPlugNameable : public CPlug2 {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    std::string Name() const override { return userName; }
    /// Renames the plug and, across a container boundary, its linked plug too.
    void SetName(const std::string& name);

    std::string userName;
};

/// A plug of a container (or of its "IO Mod" module) that mirrors a plug on the other side of
/// the container boundary.
class CPlugIO2 : public CPlugNameable {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    /// Once linked, a plug through which the signal flows into the container is an input seen
    /// from outside (and its partner on the "IO Mod" an output seen from inside).
    int Direction() const override;
    /// The type of the signal passing through: that of the first ordinary plug connected on
    /// either side of the boundary, else the description's.
    int DataType() const override;
    CPlug2* LinkedPlug() const override { return linkedPlug; }
    /// The first connection of an unlinked container plug creates its partner on the other side
    /// of the boundary.
    void AddLine(CLine2& line) override;

private:
    /// Creates and links the partner plug; false when there is no other side to put it on.
    bool LinkAcrossBoundary(const CPlug2& otherEnd);
    /// The module across the boundary: the container of an "IO Mod", or a container's "IO Mod".
    CUG* BoundaryPartner() const;

public:
    CPlugIO2* linkedPlug = nullptr;
    /// 0 when the linked signal flows into the container, 1 when it flows out.
    std::uint16_t linkedDirection = 0;
};
