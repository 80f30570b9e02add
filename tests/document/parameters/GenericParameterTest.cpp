/*
 * Exercises the behaviour generic_parameter builds on top of the few operations a concrete
 * parameter supplies. TestParameter holds only a value text and a choice text, so the conversions
 * to and from the 0 to 1 form, the display texts and the notifications seen here come from the
 * base class. Setting a normalised value ends in SetValueText, which the tests follow through the
 * recorded writes.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/parameters/ParameterTestSupport.h"

namespace {

using namespace parameters_test;

// With bounds 0 and 1, 0.6 gives floor(0.6 + 0.5) = 1 and 0.4 gives floor(0.9) = 0. Reading back
// gives the position of the stored choice, 1.0, not the 0.6 that was set.
TEST(GenericParameter, OffOnListSetFromNormalised) {
    TestParameter p("Switch", DT_ENUM, "0", "Off,On");
    EXPECT_EQ(p.MinChoiceValue(), 0);
    EXPECT_EQ(p.MaxChoiceValue(), 1);
    p.SetNormalisedValue(0.6f);
    EXPECT_EQ(p.ValueText(), "1");
    EXPECT_EQ(p.DisplayText(), "On");
    EXPECT_FLOAT_EQ(p.NormalisedValue(), 1.0f);
    p.SetNormalisedValue(0.4f);
    EXPECT_EQ(p.DisplayText(), "Off");
}

// The scale runs from the smallest to the largest value, whatever the order of the items, so 6 is
// (6 - 2) / 4 = 1.0. Gaps between the values are not skipped: a position may land on a number that
// no choice has.
TEST(GenericParameter, ListNormalisedUsesTheChoiceSpan) {
    TestParameter p("Mode", DT_ENUM, "6", "A=5,B,C=2,D");  // values 5, 6, 2, 3
    EXPECT_EQ(p.MinChoiceValue(), 2);
    EXPECT_EQ(p.MaxChoiceValue(), 6);
    EXPECT_FLOAT_EQ(p.NormalisedValue(), 1.0f);
    p.SetNormalisedValue(0.5f);
    EXPECT_EQ(p.ValueText(), "4");   // floor(4 * 0.5 + 2 + 0.5)
    EXPECT_EQ(p.DisplayText(), "");  // no choice has the value 4

    TestParameter range("Note", DT_ENUM, "0", "range 0,127");
    // floor(127 * 0.5 + 0 + 0.5) is 64.
    range.SetNormalisedValue(0.5f);
    EXPECT_EQ(range.ValueText(), "64");
    EXPECT_EQ(range.DisplayText(), "64");
}

// The smallest and largest values are equal, so the span to divide by is 0 and the result has to
// be fixed at 0. The stored 3 need not even be one of the choices.
TEST(GenericParameter, ListWithOneValueIsNormalisedZero) {
    for (const char* choices : {"Only", "A=3,B=3", "range 4,4"}) {
        SCOPED_TRACE(choices);
        TestParameter p("One", DT_ENUM, "3", choices);
        EXPECT_EQ(p.NormalisedValue(), 0.0f);
    }
}

// A double is scaled against 10, so "5" gives 0.5, while the same text in an audio parameter gives
// 0. Text that is no number counts as 0 but is still displayed as it stands. A bool reading "yes"
// is false.
TEST(GenericParameter, NormalisedAndDisplayByDataType) {
    struct Case {
        int dataType;
        const char* value;
        float normalised;
        const char* display;
    };
    const Case cases[] = {
        {DT_DOUBLE, "5", 0.5f, "5"},      {DT_DOUBLE, "junk", 0.0f, "junk"}, {DT_BOOL, "1", 1.0f, "true"},
        {DT_BOOL, "0", 0.0f, "false"},    {DT_BOOL, "yes", 0.0f, "false"},   {DT_TEXT, "hello", 0.0f, "hello"},
        {DT_AUDIO, "5", 0.0f, "5"},       {DT_MIDI, "", 0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dataType << " " << c.value);
        TestParameter p("P", c.dataType, c.value);
        EXPECT_FLOAT_EQ(p.NormalisedValue(), c.normalised);
        EXPECT_EQ(p.DisplayText(), c.display);
    }
}

// A bool turns on only above one half, so exactly 0.5 writes "0", whereas a two-item list would
// round 0.5 up to its second item.
TEST(GenericParameter, SetNormalisedByDataType) {
    TestParameter flag("Flag", DT_BOOL, "0");
    flag.SetNormalisedValue(0.51f);
    flag.SetNormalisedValue(0.5f);
    EXPECT_EQ(flag.writes, (std::vector<std::string>{"1", "0"}));

    // Types without a normalised form are left alone; so is a list given a value no int holds.
    TestParameter level("Level", DT_DOUBLE, "5");
    level.SetNormalisedValue(1.0f);
    TestParameter list("List", DT_ENUM, "0", "Off,On");
    // Converting NaN or a number far beyond the int range to int is undefined in C++, so such
    // input has to be refused before the conversion.
    list.SetNormalisedValue(std::numeric_limits<float>::quiet_NaN());
    list.SetNormalisedValue(1e30f);
    EXPECT_TRUE(level.writes.empty());
    EXPECT_TRUE(list.writes.empty());
}

// The base class accepts these setters and keeps nothing, so the getters still answer -1
// afterwards.
TEST(GenericParameter, BaseAnswersForOptionalOperations) {
    TestParameter p("P", DT_ENUM);
    p.SetMidiController(7);
    p.SetMidiNrpn(300);
    EXPECT_EQ(p.MidiController(), -1);
    EXPECT_EQ(p.MidiNrpn(), -1);
    EXPECT_EQ(p.Extra(), 0);
}

// The flag travels as the notification's argument: 1 for a change made by the engine, 0 by
// default.
TEST(GenericParameter, ValueChangedTellsWhetherTheEngineMadeIt) {
    std::vector<Heard> log;
    LoggingObserver o("o", log);
    TestParameter p("P", DT_DOUBLE, "1");
    p.Subscribe(&o);
    p.ValueChanged();
    p.ValueChanged(true);
    EXPECT_EQ(log, (std::vector<Heard>{{"o", &p, NC_VALUE_CHANGED, 0}, {"o", &p, NC_VALUE_CHANGED, 1}}));
}

TEST(GenericParameter, ObserversCanTellWhichParameterIsGoing) {
    // An observer holding a generic_parameter pointer compares it with the notifier; with a
    // virtual Notifier base that conversion needs the parameter part still alive.
    std::vector<Heard> log;
    LoggingObserver o("o", log);
    auto p = std::make_unique<TestParameter>("Cutoff", DT_DOUBLE, "1");
    generic_parameter* watched = p.get();
    bool recognised = false;
    // The observer logs before it runs react, so log.back() is the notification being handled. The
    // comparison has to happen here, because after the reset the conversion would read a destroyed
    // object.
    o.react = [&] { recognised = log.back().notifier == static_cast<Notifier*>(watched); };
    p->Subscribe(&o);
    p.reset();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].code, NC_DESTROYED);
    EXPECT_TRUE(recognised);
}

}  // namespace
