#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/model/CDocOb.h"
#include "document/model/CPlug2.h"

class ug_base;

/// A module of the patch: a titled object with plugs, living in a container.
class CUG : public CDocOb {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    CUG();

    /// Takes the type's name as title and creates one plug per description of the type.
    void InitNew(const Module_Info& type) override;

    /// The module's own parameters, then its plugs that act as settings: inputs, parameter
    /// plugs, and outputs the user can name.
    std::unique_ptr<it_parameter> Parameters() override;

    /// Inserts a plug in plug order: before the first plug with a greater id, and in front of a
    /// trailing container plug unless the new one is a parameter plug.
    CPlug2& AddPlug(std::unique_ptr<CPlug2> plug);
    /// The id of the type's first plug description with this direction, or -1.
    int FirstPlugIdOfDirection(int direction) const;
    /// The plug with exactly this name, or null.
    CPlug2* FindPlug(const std::string& name) const;
    /// The n-th visible plug (from 0, in plug order) with the given direction and data type, or
    /// null. Hidden spares are skipped: they are not pins the host or the user can see.
    const CPlug2* FindVisiblePlug(int direction, int dataType, int n) const;
    /// The number of visible plugs with the given direction and data type.
    int CountVisiblePlugs(int direction, int dataType) const;

    /// Settings of the module itself ("Title", and what subclasses add).
    std::vector<std::unique_ptr<generic_parameter>> parameters;
    std::vector<std::unique_ptr<CPlug2>> plugs;
    std::string title;
    bool mute = false;
    /// The choices the module itself gives one of its plugs (a list that depends on the
    /// module's settings); empty when the type's list stands.
    virtual std::string PlugChoiceList(const CPlug2& plug) const { return {}; }
    /// Drops every pointer into the engine, which is going away.
    virtual void ForgetUnit() { unit = nullptr; }

    /// The engine unit built from this module while an engine exists, else null. Not stored.
    ug_base* unit = nullptr;
    ArchiveRect structureRect{0, 0, 20, 20};
};
