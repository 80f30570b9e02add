#pragma once
#include <memory>
#include <vector>

#include "document/registry/Module_Info.h"

/// The process-wide list of module types. Every plug-in instance in a process shares one: the
/// first instance's start-up creates it, the last instance's shutdown destroys it, so a host
/// that loads several instances pays for it once and never sees it vanish under a live one.
class ModuleRegistry {
public:
    /// Takes a hold on the registry, creating it when this is the first hold.
    static ModuleRegistry& Acquire();
    /// Gives a hold back; the registry is destroyed with the last one.
    static void Release();
    /// The number of holds (for diagnostics and tests).
    static int HoldCount();

    const std::vector<std::unique_ptr<Module_Info>>& Types() const { return types_; }

private:
    std::vector<std::unique_ptr<Module_Info>> types_;
};
