#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/registry/InterfaceObject.h"

class CUG;
class CLine2;

/// A plug of a module in the document: which of its type's descriptions it instantiates, its
/// value as text and the connections that touch it. Direction, data type and default name come
/// from the shared description.
class CPlug2 {
public:
    CPlug2(CUG* owner, std::uint16_t plugId);
    virtual ~CPlug2() = default;
    CPlug2(const CPlug2&) = delete;
    CPlug2& operator=(const CPlug2&) = delete;

    const InterfaceObject& Description() const;
    virtual int Direction() const { return Description().direction; }
    virtual int DataType() const { return Description().dataType; }
    virtual const std::string& Name() const { return Description().name; }
    /// The plug on the other side of a container boundary, if any.
    virtual const CPlug2* LinkedPlug() const { return nullptr; }

    /// An unconnected spare of an auto-duplicate plug is not shown and does not count as a pin:
    /// it only exists so that the next connection has somewhere to go.
    bool IsHidden() const;

    std::uint16_t plugId;
    CUG* owner;
    std::string valueText;
    std::vector<CLine2*> lines;
    std::uint8_t hiddenMark = 0;
};
