#pragma once
// Decides the order of the host's parameter table, which must stay the same between sessions
// because hosts record automation by table index.

#include <span>
#include <vector>

class generic_parameter;

/// The order of the host's parameter table, from the parameters in the order the patch visits
/// them: automatable parameters first, then the rest; each group sorted by name compared byte by
/// byte; parameters of equal name in visiting order. The order must not change between sessions
/// for an unchanged patch, since hosts record automation by table index.
std::vector<generic_parameter*> CollectHostParameters(std::span<generic_parameter* const> visited);
