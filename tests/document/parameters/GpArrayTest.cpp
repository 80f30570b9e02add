/*
 * Checks the arrays a parameter makes for a run of values. Writing an element stores it and at
 * once passes it to the parameter as a value text, so the parameter ends up with the last one
 * written. The data type decides whether an array holds numbers or texts. Randomise fills such an
 * array from a RandomSource and so drives the parameter through the same path.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "document/parameters/ParameterTestSupport.h"
#include "document/parameters/gp_array.h"

namespace {

using namespace parameters_test;

// Lists round to the nearest whole number, so -2.6 is written as "-3". Doubles and audio values
// get six decimals.
TEST(GpArray, WritesGoThroughAsValueTexts) {
    struct Case {
        int dataType;
        double written;
        std::string text;
    };
    const Case cases[] = {
        {DT_ENUM, 3, "3"},   {DT_ENUM, -2.6, "-3"},       {DT_DOUBLE, 2.5, "2.500000"},
        {DT_BOOL, 1, "1"},   {DT_AUDIO, 0.25, "0.250000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestParameter p("P", c.dataType);
        gp_array values = p.MakeValueArray(2);
        values.Set(1, c.written);
        // One element written must cause exactly one write, and the array must report the same
        // text the parameter received.
        EXPECT_EQ(p.writes, std::vector<std::string>{c.text});
        EXPECT_EQ(values.Text(1), c.text);
    }
}

// A write of the wrong kind or past the end is dropped without reaching the parameter, and the
// elements keep what they had. A number element that was never written reads as 0.
TEST(GpArray, TextArrayAndIgnoredWrites) {
    TestParameter text("Name", DT_TEXT);
    gp_array names = text.MakeValueArray(1);
    names.SetText(0, "Bass");
    names.Set(0, 4.0);         // a number into a text array
    names.SetText(1, "Lead");  // past the end
    EXPECT_EQ(text.writes, std::vector<std::string>{"Bass"});
    EXPECT_EQ(names.Text(0), "Bass");

    TestParameter list("List", DT_ENUM);
    gp_array values = list.MakeValueArray(1);
    values.SetText(0, "5");  // a text into a number array
    values.Set(1, 5);        // past the end
    EXPECT_TRUE(list.writes.empty());
    EXPECT_EQ(values.Number(0), 0.0);
}

// With 200 draws from four values, missing one is practically impossible, and the fixed seed makes
// the outcome the same on every run.
TEST(GpArray, RandomiseDrawsFromTheChoicesRepeatably) {
    TestParameter p("Mode", DT_ENUM, "2", "A=2,B,C,D");  // 2 ... 5
    gp_array values = p.MakeValueArray(200);
    RandomSource random(1234);
    p.Randomise(values, random);

    std::set<double> seen;
    for (std::size_t i = 0; i < values.Size(); ++i) {
        seen.insert(values.Number(i));
    }
    EXPECT_EQ(seen, (std::set<double>{2, 3, 4, 5}));
    // Each element was written through in order, so the parameter is left with the last one.
    EXPECT_EQ(p.ValueText(), values.Text(values.Size() - 1));

    TestParameter again("Mode", DT_ENUM, "2", "A=2,B,C,D");
    gp_array second = again.MakeValueArray(200);
    RandomSource sameSeed(1234);
    again.Randomise(second, sameSeed);
    // Comparing the recorded writes checks the order of the draws too, not just which values came
    // up.
    EXPECT_EQ(again.writes, p.writes);
}

TEST(GpArray, RandomiseDoublesAndUnsupportedTypes) {
    TestParameter level("Level", DT_DOUBLE, "0");
    gp_array values = level.MakeValueArray(100);
    RandomSource random(7);
    level.Randomise(values, random);
    for (std::size_t i = 0; i < values.Size(); ++i) {
        EXPECT_GE(values.Number(i), 0.0);
        EXPECT_LE(values.Number(i), 10.0);
    }
    // Catches a fill that repeats a single draw, which the range check above would let through.
    EXPECT_NE(values.Number(0), values.Number(1));

    TestParameter noChoices("Empty", DT_ENUM, "0", "");
    TestParameter flag("Flag", DT_BOOL, "0");
    // An empty choice list has nothing to draw from and a bool is not supported, so neither may
    // write anything.
    for (TestParameter* p : {&noChoices, &flag}) {
        gp_array untouched = p->MakeValueArray(3);
        p->Randomise(untouched, random);
        EXPECT_TRUE(p->writes.empty()) << p->Name();
    }
}

}  // namespace
