/*
 * Checks parameters that stand for a property of some other object, reached through a getter and a
 * setter function. The value text is made from what the getter returns, and a new text is parsed
 * to the property's type and handed to the setter. Observers are told only if that parsed value
 * differs from the present one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/parameters/ParameterTestSupport.h"
#include "document/parameters/parameter_cug_xtra2.h"

namespace {

using namespace parameters_test;

// Stands for a document object with plain properties.
struct Properties {
    std::string title = "Osc";
    int count = 3;
    double level = 1.5;
};

struct Xtra2Fixture : ::testing::Test {
    // Declared before the parameters, so it is still there when they announce their end.
    std::vector<Heard> log;
    LoggingObserver observer{"o", log};
    Properties object;
    // These functions capture the fixture and work on its object, so the object has to be declared
    // before the parameters and outlive them.
    parameter_cug_xtra2_text title{"Title", [this] { return object.title; },
                                   [this](const std::string& v) { object.title = v; }};
    parameter_cug_xtra2_int count{"Count", [this] { return object.count; }, [this](const int& v) { object.count = v; }};
    parameter_cug_xtra2_double level{"Level", [this] { return object.level; },
                                     [this](const double& v) { object.level = v; }};
};

// Each property type fixes the data type: text, list or double. The int has no choices here and is
// displayed as its plain number, and blanks before a number are skipped.
TEST_F(Xtra2Fixture, ReadsAndWritesThePropertyAsText) {
    EXPECT_EQ(title.Name(), "Title");
    EXPECT_EQ(title.DataType(), DT_TEXT);
    EXPECT_EQ(count.DataType(), DT_ENUM);
    EXPECT_EQ(level.DataType(), DT_DOUBLE);
    EXPECT_EQ(title.ValueText(), "Osc");
    EXPECT_EQ(count.DisplayText(), "3");
    EXPECT_EQ(level.ValueText(), "1.500000");

    title.SetValueText("Lead osc");
    count.SetValueText(" 12");
    level.SetValueText("0.25");
    EXPECT_EQ(object.title, "Lead osc");
    EXPECT_EQ(object.count, 12);
    EXPECT_EQ(object.level, 0.25);

    count.SetValueText("twelve");  // unreadable numbers read as 0
    EXPECT_EQ(object.count, 0);
}

TEST_F(Xtra2Fixture, NotifiesOnlyRealChanges) {
    title.Subscribe(&observer);
    level.Subscribe(&observer);
    title.SetValueText("Osc");
    // The comparison is between values, not texts: "1.5" differs from the displayed "1.500000" but
    // is the same number, so nobody is told.
    level.SetValueText("1.5");
    EXPECT_TRUE(log.empty());
    title.SetValueText("Pad");
    EXPECT_EQ(log, (std::vector<Heard>{{"o", &title, NC_VALUE_CHANGED, 0}}));
}

}  // namespace
