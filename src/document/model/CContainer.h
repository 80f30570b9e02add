#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/model/CUG.h"

/// A module that holds a sub-patch: modules, connections and panel objects, plus the patch's
/// program memory (current program and names).
class CContainer : public CUG {
public:
    explicit CContainer(const Module_Info& type);

    /// Adds a child in front of the others: a patch file lists modules in the reverse of their
    /// order here.
    void AddChild(std::unique_ptr<CDocOb> child);
    /// The first child that is itself a container, or null.
    CContainer* FirstContainerChild() const;
    /// True when a direct child is a module of the named type.
    bool HasModuleOfType(const std::string& typeName) const;

    std::vector<std::unique_ptr<CDocOb>> children;
    int currentProgram = 0;
    std::vector<std::string> programNames;
};
