#pragma once

struct Module_Info;

/// Base of every object of a patch document: modules, connections and panel objects. It knows
/// the registry entry of its type, which is how the patch refers to module types.
class CDocOb {
public:
    virtual ~CDocOb() = default;

    const Module_Info* moduleType = nullptr;
    bool selected = false;
};
