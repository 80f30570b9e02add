/*
 * Compares the text that GetStatString and GetEventTypeName return with tables of values and
 * expected names, including values that must give the fallback text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/state_type.h"
#include "engine/events/ug_event.h"

namespace {

struct NameCase {
    int value;
    const char* name;
};

TEST(DebugNames, StreamStates) {
    const NameCase cases[] = {
        {ST_STOP, "ST_STOP"},
        {ST_ONE_OFF, "ST_ONE_OFF"},
        {ST_RUN, "ST_RUN"},
        {3, "GetStatString ERROR"},
        {-1, "GetStatString ERROR"},
    };
    for (const NameCase& c : cases) {
        // The cast lets the table hold 3 and -1, numbers that have no state name; wrapping the
        // result in std::string makes EXPECT_EQ compare characters instead of addresses.
        EXPECT_EQ(std::string(GetStatString(static_cast<state_type>(c.value))), c.name) << c.value;
    }
}

TEST(DebugNames, EventTypes) {
    const NameCase cases[] = {
        {UET_STAT_CHANGE, "UET_STAT_CHANGE"},
        {UET_SUSPEND, "UET_SUSPEND"},
        {UET_MIDI, "UET_MIDI"},
        {UET_RUN_FUNCTION, "UET_RUN_FUNCTION"},
        {UET_IO_FUNC, "UET_IO_FUNC"},
        {UET_UI_NOTIFY, "UET_UI_NOTIFY"},
        {UET_PROG_CHANGE, "UET_PROG_CHANGE"},
        // The private types of the voice and MIDI machinery have no debugging names.
        {UET_VOICE_NOTE_ON, "UnKnowen"},
        {UET_AUTOMATION_CONTROLLER, "UnKnowen"},
        {-1, "UnKnowen"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(std::string(GetEventTypeName(c.value)), c.name) << c.value;
    }
}

} // namespace
