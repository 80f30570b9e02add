// Plug descriptions as units list them and as the module registry hands them out.
#include <gtest/gtest.h>

#include "document/registry/ModuleRegistry.h"
#include "engine/EngineFixture.h"

namespace {

// Three ways to list a plug: TestSink's input gives no flags and gets the polyphonic one, "Mono"
// keeps the flag it was given, and an output without flags stays at 0.
TEST(PlugDescriptions, AudioInputsCarryPolyphonyUnlessTheySayOtherwise) {
    TestSink sink;
    InterfaceObjectArray list;
    float* buffer = nullptr;
    sink.ListInterface(list);
    list.AddUnbound(DT_AUDIO, "Mono", DR_IN, "", "", IO_NOT_POLYPHONIC);
    list.Add(buffer, "Out", DR_OUT);
    ASSERT_EQ(list.Items().size(), 3u);
    EXPECT_EQ(list.Items()[0].flags, IO_POLYPHONIC_INPUT);
    // The list stores the address of the unit's member, not the buffer the member points to.
    EXPECT_EQ(list.Items()[0].bufferPointer, &sink.in);
    EXPECT_EQ(list.Items()[1].flags, IO_NOT_POLYPHONIC);
    EXPECT_EQ(list.Items()[2].flags, 0);
    EXPECT_EQ(list.Find("Out"), 2);
    // Find compares names with case and returns the index in listing order, or -1 when nothing
    // matches.
    EXPECT_EQ(list.Find("out"), -1);
}

TEST(PlugDescriptions, TheRegistryTakesThemFromTheUnitsWithoutMemberAddresses) {
    // Acquire is paired with the Release at the end of the test; the registry reference is used
    // only between the two.
    ModuleRegistry& registry = ModuleRegistry::Acquire();
    const auto described = [&](const char* name) {
        // The lambda returns the descriptions by value, so each result is a copy independent of
        // the registry.
        return registry.EntryByNumber(registry.FindNumberByName(name))->plugDescriptions;
    };
    const auto adder = described("Float Adder");
    ASSERT_EQ(adder.size(), 2u);
    EXPECT_EQ(adder[0].name, "Out");
    EXPECT_EQ(adder[0].direction, DR_OUT);
    EXPECT_EQ(adder[1].name, "In");
    EXPECT_EQ(adder[1].flags, 0x280);
    EXPECT_EQ(described("MIDI Adder2")[1].dataType, DT_MIDI);
    const auto container = described("Container");
    ASSERT_EQ(container.size(), 3u);
    EXPECT_EQ(container[0].flags, 0x4C);
    EXPECT_EQ(container[1].listItems, "range 1,200");
    EXPECT_EQ(container[2].dataType, DT_BOOL);
    EXPECT_EQ(described("IO Mod")[0].hint, "Connection to modules outside (at higher level of structure)");
    for (const auto& type : registry.Types()) {
        for (const InterfaceObject& description : type->plugDescriptions) {
            // Registry descriptions belong to a module type, not to one unit, so a member address
            // kept here would point into some particular object.
            EXPECT_EQ(description.variable, nullptr) << type->name;
            EXPECT_EQ(description.bufferPointer, nullptr) << type->name;
        }
    }
    ModuleRegistry::Release();
}

TEST(PlugDescriptions, ScaleTextGivesFourNumbersOrTheDefaults) {
    const std::pair<const char*, std::array<double, 4>> cases[] = {
        {"-100, 0, 0, -10", {-100, 0, 0, -10}},
        {"10,-10,10,-10", {10, -10, 10, -10}},
        {"1 2 3", {100, 0, 10, 0}},
        {"1,2,3,4,5", {100, 0, 10, 0}},
        {"", {100, 0, 10, 0}},
    };
    for (const auto& [text, scale] : cases) {
        InterfaceObject description;
        description.listItems = text;
        // Exactly four numbers separated by commas are accepted, with or without spaces. Three
        // numbers without commas, five numbers or an empty text give 100, 0, 10, 0 as a whole; no
        // part of the text is used.
        EXPECT_EQ(description.Scale(), scale) << text;
    }
}

} // namespace
