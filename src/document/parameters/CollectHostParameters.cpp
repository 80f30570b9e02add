#include "document/parameters/CollectHostParameters.h"

#include <algorithm>
#include <string>

#include "document/parameters/generic_parameter.h"

std::vector<generic_parameter*> CollectHostParameters(std::span<generic_parameter* const> visited) {
    struct Entry {
        bool automatable;
        std::string name;
        generic_parameter* parameter;
    };
    std::vector<Entry> entries;
    entries.reserve(visited.size());
    for (generic_parameter* parameter : visited) {
        entries.push_back({parameter->IsAutomatable(), parameter->Name(), parameter});
    }
    // std::string compares its chars as unsigned bytes, which is the order wanted; the stable
    // sort keeps equal names in visiting order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.automatable != b.automatable) {
            return a.automatable;
        }
        return a.name < b.name;
    });
    std::vector<generic_parameter*> ordered;
    ordered.reserve(entries.size());
    for (const Entry& entry : entries) {
        ordered.push_back(entry.parameter);
    }
    return ordered;
}
