// The plug lists of the logic family as patches store them: names, directions, data types,
// defaults, flags and hints. A patch refers to a plug by its position and name, so none of
// these may drift.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/registry/ModuleRegistry.h"
#include "engine/core/ug_base.h"

namespace {

// Writes each plug as "name|direction|data type|default|flags|hint" in list order, so a mismatch
// can be read as text; an input without default or hint gives "Clock|in|5||0x1|". A null entry or
// a type without a unit factory gives no lines, which matches none of the cases, as each of them
// expects at least two plugs.
std::vector<std::string> PlugLines(const std::string& typeName) {
    ModuleRegistry& registry = ModuleRegistry::Acquire();
    const Module_Info* type = registry.EntryByNumber(registry.FindNumberByName(typeName));
    std::vector<std::string> lines;
    if (type && type->unitFactory) {
        // Lives only inside this block, so the unit and its list are gone before the registry is
        // released below.
        const std::unique_ptr<ug_base> unit(type->unitFactory());
        InterfaceObjectArray list;
        unit->ListInterface(list);
        for (const InterfaceObject& plug : list.Items()) {
            char flags[16];
            std::snprintf(flags, sizeof flags, "0x%x", plug.flags);
            // A direction that is neither in nor out is written as "?", so it fails the comparison
            // instead of passing for one of the two.
            lines.push_back(plug.name + (plug.direction == DR_IN ? "|in|" : plug.direction == DR_OUT ? "|out|" : "|?|") +
                            std::to_string(plug.dataType) + "|" + plug.defaultValue + "|" + flags + "|" + plug.hint);
        }
    }
    ModuleRegistry::Release();
    return lines;
}

// Numbered from zero: Bits(8) runs from "B0|out|5||0x0|" to "B7|out|5||0x0|".
std::vector<std::string> Bits(int count) {
    std::vector<std::string> lines;
    for (int k = 0; k < count; ++k) lines.push_back("B" + std::to_string(k) + "|out|5||0x0|");
    return lines;
}

// Takes its first list by value, so clockAndReset stays unchanged for the next case that extends
// it.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LogicPlugLists, AreThePlugsPatchesStore) {
    const std::vector<std::string> gate = {"Output|out|5||0x0|", "Input|in|5||0x49|"};
    const std::vector<std::string> clockAndReset = {"Clock|in|5||0x1|", "Reset|in|5||0x1|"};
    const struct {
        const char* type;
        std::vector<std::string> plugs;
    } cases[] = {
        {"AND Gate", gate},
        {"OR Gate", gate},
        {"XOR Gate", gate},
        {"NAND Gate", gate},
        {"NOR Gate", gate},
        {"NOT Gate", {"Signal in|in|5|0|0x1|", "Signal Out|out|5||0x0|"}},
        {"Step Counter", Join(clockAndReset, {"Out|out|5||0x8|"})},
        {"Decade Counter", Join(clockAndReset, Bits(10))},
        {"Binary Counter", Join(clockAndReset, Bits(8))},
        {"Shift Register", Join({"Clock|in|5||0x1|", "Input|in|5||0x1|", "Reset|in|5||0x1|"}, Bits(10))},
        {"Monostable",
         {"Signal in|in|5|0|0x1|", "Pulse Length|in|5|0.1|0x1|10 Volt = 1 Second", "Signal Out|out|5||0x0|"}},
        {"Sample and Hold",
         {"Audio|in|5|8|0x200|", "Hold|in|5|8|0x1|Freezes input signal on leading edge", "Output|out|5|0|0x0|"}},
        {"Peak Follower",
         {"Signal in|in|5|0|0x1|Input signal",
          "Attack|in|5|8|0x1|Rate at which current_level rises to track input level",
          "Decay|in|5|7|0x1|Rate at which current_level falls to track input level",
          "Signal Out|out|5|0|0x0|current_level Signal"}},
    };
    for (const auto& c : cases) {
        // Comparing whole vectors also catches a plug that was added, dropped or moved. A failure
        // does not end the loop, so the remaining types are still checked.
        EXPECT_EQ(PlugLines(c.type), c.plugs) << c.type;
    }
}

} // namespace
