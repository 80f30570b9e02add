#pragma once
#include <memory>
#include <vector>

#include "document/registry/Module_Info.h"

/// The built-in module types, each numbered by its position. Patches store these numbers (and
/// keys made from them), so a type never moves: obsolete types keep their place.
std::vector<std::unique_ptr<Module_Info>> BuiltInModuleTypes();
