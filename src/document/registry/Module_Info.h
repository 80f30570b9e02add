#pragma once
#include <string>
#include <vector>

#include "document/registry/InterfaceObject.h"

/// One module type of the registry: its number (stored in patches), name, flags and the
/// descriptions of its plugs in plug-id order.
struct Module_Info {
    int number = -1;
    int flags = 0;
    std::string name;
    std::string groupName;
    std::string helpText;
    std::vector<InterfaceObject> plugDescriptions;
};
