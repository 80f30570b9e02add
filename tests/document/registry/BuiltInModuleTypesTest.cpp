/*
 * Pins the table of built-in module types. A type's number is its place in the table and also
 * forms its key, so entries cannot be moved, dropped or inserted without changing the identity of
 * others. Selected rows are compared in full, and simpler rules are then checked over the whole
 * table. The remaining tests cover what is derived from an entry: the types a flag selects, the
 * display name and menu group, and the key.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/registry/BuiltInModuleTypes.h"

namespace {

// What is expected of one table entry. The name alone does not identify it: "LED Indicator" stands
// at both 45 and 49, with different flags and document classes.
struct Row {
    int number;
    const char* name;
    int flags;
    const char* documentClass;
};

// Rows from every stretch of the table, with the ones that are easy to get wrong: duplicates,
// obsolete types that keep their place, unusual flags and document classes.
const Row pinned[] = {
    {0, "Oscillator", 0x100, "CUG"},
    {3, "Container", 0x103, "CContainer"},
    {4, "IO Mod", 0x106, "CUG"},
    {5, "Slider", 0x180, "Ctl_Slider"},
    {9, "Midi to CV", 0x120, "CUG"},
    {10, "SAMPLE Adder", 0x8, "CUG"},
    {18, "MIDI Adder(obsolete)", 0x8, "CUG"},
    {27, "Sample Player obsolete", 0x128, "CUG"},
    {33, "Button", 0x188, "Ctl_PushButton"},
    {35, "Panel Group", 0x80, "CPanelBox2"},
    {38, "Switch (1->Many)", 0x100, "CSwitch"},
    {39, "Switch (Many->1)", 0x100, "CSwitch"},
    {42, "Line", 0x108, "CUG"},
    {45, "LED Indicator", 0x8, "CLED"},
    {49, "LED Indicator", 0x180, "Ctl_LED"},
    {50, "8 Stage Env", 0x100, "CUG"},
    {64, "KeyBoard", 0x180, "Ctl_Keyboard2"},
    {80, "1 KHz Tone", 0x100, "CUG"},
    {86, "Soundfont Player", 0x1a0, "Ctl_SamplePlay2"},
    {90, "MIDI Automator", 0x500, "CMidiAutomator"},
    {94, "VST Input", 0x8, "CUG"},
    {95, "VST Output", 0x8, "CUG"},
    {102, "Sub Panel", 0x80, "CPortal"},
    {113, "Plugin", 0x100, "CPlugin"},
    {114, "Soundfont Oscillator", 0x100, "Cosc_sf"},
    {119, "Free Control", 0x80, "control_ob"},
    {120, "Control Group", 0x88, "control_group_ob"},
    {121, "Control Plugs", 0x100, "CControlPlugs"},
};

}  // namespace

TEST(BuiltInModuleTypes, KeepTheirNumbersNamesFlagsAndDocumentClasses) {
    const auto types = BuiltInModuleTypes();
    // Stops the test at once if the size is wrong, since the rows below index up to 121.
    ASSERT_EQ(types.size(), 122u);
    for (const Row& row : pinned) {
        SCOPED_TRACE(row.number);
        const Module_Info& type = *types.at(static_cast<std::size_t>(row.number));
        EXPECT_EQ(type.number, row.number);
        EXPECT_EQ(type.name, row.name);
        EXPECT_EQ(type.flags, row.flags);
        EXPECT_EQ(type.documentClass, row.documentClass);
    }
    // Covers the entries that are not pinned as well. An entry inserted in the middle would leave
    // the numbers after it out of step with their places.
    for (std::size_t i = 0; i < types.size(); ++i) {
        const Module_Info& type = *types[i];
        EXPECT_EQ(type.number, static_cast<int>(i));
        EXPECT_FALSE(type.name.empty()) << i;
        EXPECT_FALSE(type.documentClass.empty()) << i;
        // The external key has to be empty in particular, because a type that has one uses it as
        // its key in place of its number.
        EXPECT_TRUE(type.groupName.empty() && type.helpText.empty() && type.externalKey.empty()) << i;
    }
}

// The sets are compared as a whole, so a flag that turns up on an extra type fails just like one
// that is missing. Flags can overlap: Container has 0x103 and IO Mod 0x106, and the bit 2 they
// share, absent from Oscillator's 0x100, marks both as container boundaries.
TEST(BuiltInModuleTypes, ClassifyingFlagsSitOnTheirTypesOnly) {
    const auto types = BuiltInModuleTypes();
    // Collecting into a set makes the result independent of table order and folds types with the
    // same name into one entry.
    const auto namesWith = [&](int flag) {
        std::set<std::string> names;
        for (const auto& type : types) {
            if ((type->flags & flag) != 0) names.insert(type->name);
        }
        return names;
    };
    EXPECT_EQ(namesWith(MTF_CONTAINER), (std::set<std::string>{"Container"}));
    EXPECT_EQ(namesWith(MTF_CONTAINER_BOUNDARY), (std::set<std::string>{"Container", "IO Mod"}));
    EXPECT_EQ(namesWith(MTF_IO_MOD), (std::set<std::string>{"IO Mod"}));
    EXPECT_EQ(namesWith(MTF_NOTE_SOURCE),
              (std::set<std::string>{"Midi to CV", "Drum Trigger", "Sample Player obsolete", "Soundfont Player"}));
    EXPECT_EQ(namesWith(MTF_MIDI_AUTOMATION), (std::set<std::string>{"MIDI Automator"}));
}

// A type with text ids takes its display name and menu group from the strings they point to. If an
// id has no string, the display name is empty and does not fall back to the stored name. Only
// types without ids show their stored name, and their group is empty because no built-in type
// stores one.
TEST(BuiltInModuleTypes, TextIdsGiveDisplayNamesAndMenuGroups) {
    const auto types = BuiltInModuleTypes();
    struct Case {
        int number;
        const char* displayName;
        const char* menuGroup;
    };
    const Case cases[] = {
        {0, "Oscillator", "Waveform"},
        {2, "ADSR", "Waveform"},
        {87, "Phase Dist Osc", "Waveform"},
        // These two name ids that have no string: the display name is empty, the name is not.
        {50, "", "Waveform"},
        {114, "", "Waveform"},
        // No text ids: the stored texts are used.
        {96, "Multistage Env", ""},
        {3, "Container", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const Module_Info& type = *types.at(static_cast<std::size_t>(c.number));
        EXPECT_EQ(type.DisplayName(), c.displayName);
        EXPECT_EQ(type.MenuGroup(), c.menuGroup);
    }
    // The stored name is still there for the two types whose display name came out empty.
    EXPECT_EQ(types[50]->name, "8 Stage Env");
    EXPECT_EQ(types[114]->name, "Soundfont Oscillator");
}

// Without an external key the result is "BI" followed by the number. Once an external key is set
// it wins, and the number 130 does not appear in the result at all.
TEST(ModuleInfo, KeyIsTheNumberForBuiltInTypesAndTheOwnKeyForExternalOnes) {
    Module_Info type;
    type.number = 95;
    EXPECT_EQ(type.Key(), "BI95");
    type.number = 130;
    type.externalKey = "Gain.qvp/Stereo Gain";
    EXPECT_EQ(type.Key(), "Gain.qvp/Stereo Gain");
}
