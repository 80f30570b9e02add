#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/model/CDocOb.h"
#include "document/model/CPlug2.h"

class CContainer;

/// A module of the patch: a titled object with plugs, living in a container.
class CUG : public CDocOb {
public:
    /// A new module of the given type, titled with the type's name, with one plug per
    /// description of the type.
    explicit CUG(const Module_Info& type);

    /// The n-th visible plug (from 0, in plug order) with the given direction and data type, or
    /// null. Hidden spares are skipped: they are not pins the host or the user can see.
    const CPlug2* FindVisiblePlug(int direction, int dataType, int n) const;
    /// The number of visible plugs with the given direction and data type.
    int CountVisiblePlugs(int direction, int dataType) const;

    std::vector<std::unique_ptr<CPlug2>> plugs;
    std::string title;
    bool mute = false;
    CContainer* parent = nullptr;
};
