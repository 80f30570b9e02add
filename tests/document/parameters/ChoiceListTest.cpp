/*
 * Checks how a choice text becomes items, bounds and display texts, and how number texts are read
 * and written. A text is either a comma-separated list or a range of two bounds. choice_list
 * answers questions about the whole text, while it_enum_list steps through the same values one at
 * a time, and the list cases require both to agree. Bad numbers give 0 rather than an error
 * throughout.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "document/parameters/NumberText.h"
#include "document/parameters/choice_list.h"
#include "document/parameters/it_enum_list.h"

namespace {

// Starts with First, so an iterator that has already moved is walked from the beginning. It stores
// every item, so it suits small lists and ranges only.
std::vector<enum_item> Walk(it_enum_list& it) {
    std::vector<enum_item> items;
    for (it.First(); !it.IsDone(); it.Next()) {
        items.push_back(it.Current());
    }
    return items;
}

struct ListCase {
    const char* text;
    std::vector<enum_item> items;
    int min;
    int max;
};

class ChoiceListItems : public ::testing::TestWithParam<ListCase> {};

// The same text is read through both classes, so a change to the parsing of one that the other
// does not follow fails here.
TEST_P(ChoiceListItems, ValuesTextsAndBounds) {
    const ListCase& c = GetParam();
    const choice_list list(c.text);
    EXPECT_FALSE(list.IsRange());
    EXPECT_EQ(list.Items(), c.items);
    EXPECT_EQ(list.Min(), c.min);
    EXPECT_EQ(list.Max(), c.max);
    it_enum_list it(c.text);
    EXPECT_EQ(Walk(it), c.items);
}

// An item without a number takes the previous value plus one, so "A=5,B,C=2,D" gives 5, 6, 2, 3.
// The bounds come from the values, not from the first and last item: here 2 and 6. Blanks around
// names and numbers are dropped. An empty text has no items and leaves the minimum above the
// maximum.
INSTANTIATE_TEST_SUITE_P(
    Forms, ChoiceListItems,
    ::testing::Values(
        ListCase{"Off,On", {{"Off", 0}, {"On", 1}}, 0, 1},
        ListCase{"A=5,B,C=2,D", {{"A", 5}, {"B", 6}, {"C", 2}, {"D", 3}}, 2, 6},
        ListCase{" Low pass = -3 , High pass ", {{"Low pass", -3}, {"High pass", -2}}, -3, -2},
        ListCase{"None=10,0=0,1,2", {{"None", 10}, {"0", 0}, {"1", 1}, {"2", 2}}, 0, 10},
        ListCase{"", {}, 99999999, -99999999},
        // Bad numbers read as 0 instead of failing the whole list.
        ListCase{"A=x,B,C=99999999999", {{"A", 0}, {"B", 1}, {"C", 0}}, 0, 1},
        // The count after the largest int must not overflow.
        ListCase{"A=-5,B=2147483647,C", {{"A", -5}, {"B", INT_MAX}, {"C", INT_MAX}}, -5, INT_MAX}));

// Several items may share a value, and C follows B's 1 and becomes 2. A value that no item has
// shows as empty text.
TEST(ChoiceList, DisplayTextIsTheFirstItemWithTheValue) {
    const choice_list list("A=1,B=1,C");
    EXPECT_EQ(list.DisplayText(1), "A");
    EXPECT_EQ(list.DisplayText(2), "C");
    EXPECT_EQ(list.DisplayText(7), "");
}

TEST(ChoiceList, RangeShowsDecimalsAndWalksItsValues) {
    const choice_list list("range -2,1");
    EXPECT_TRUE(list.IsRange());
    EXPECT_EQ(list.Min(), -2);
    EXPECT_EQ(list.Max(), 1);
    EXPECT_EQ(list.DisplayText(-2), "-2");
    it_enum_list it("range -2,1");
    EXPECT_EQ(Walk(it), (std::vector<enum_item>{{"-2", -2}, {"-1", -1}, {"0", 0}, {"1", 1}}));
}

// The walk has to end after INT_MAX without stepping past it, which would overflow.
TEST(ChoiceList, HugeRangeIsWalkedLazilyUpToTheLastInt) {
    it_enum_list it("range 2147483646,2147483647");
    EXPECT_EQ(Walk(it), (std::vector<enum_item>{{"2147483646", INT_MAX - 1}, {"2147483647", INT_MAX}}));

    // This range has 2^32 values, so they must be made on demand. It is not walked to the end, and
    // it also shows that a new iterator stands on the first item without a call to First.
    it_enum_list whole("range -2147483648,2147483647");
    ASSERT_FALSE(whole.IsDone());
    EXPECT_EQ(whole.Current(), (enum_item{"-2147483648", INT_MIN}));
    whole.Next();
    EXPECT_EQ(whole.Current(), (enum_item{"-2147483647", INT_MIN + 1}));
}

// A missing or unreadable bound reads as 0. "range 5" therefore runs from 5 down to 0, which
// leaves it without values, just like "range 3,1".
TEST(ChoiceList, MalformedRangeReadsAsZero) {
    for (const char* text : {"range", "range x,y", "range 5", "range,"}) {
        SCOPED_TRACE(text);
        const choice_list list(text);
        EXPECT_TRUE(list.IsRange());
        EXPECT_EQ(list.Max(), 0);
    }
    EXPECT_EQ(choice_list("range 5").Min(), 5);
    it_enum_list empty("range 3,1");  // upside down: no values
    EXPECT_TRUE(empty.IsDone());
}

// Reading stops at the first character that does not fit, so "-3.75x" gives -3 and -3.75, and
// "1e999" gives 1 as an int. A number too large for its type gives 0, as do nan and inf.
TEST(NumberText, ReadsLenientlyAndWritesWithoutLocale) {
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
    };
    const Case cases[] = {
        {" 12 ", 12, 12.0},   {"+7", 7, 7.0},   {"-3.75x", -3, -3.75}, {"x5", 0, 0.0},
        {"", 0, 0.0},         {"99999999999", 0, 99999999999.0},        {"1e999", 1, 0.0},
        {"nan", 0, 0.0},      {"inf", 0, 0.0},  {"- 4", 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIntText(c.text), c.asInt);
        EXPECT_EQ(ParseDoubleText(c.text), c.asDouble);
    }
    EXPECT_EQ(FormatFixedText(2.5), "2.500000");
    EXPECT_EQ(FormatFixedText(0.1234, 3), "0.123");
    EXPECT_EQ(FormatFixedText(-1e20), "-100000000000000000000.000000");
    // The length is 309 digits, a sign, a point and 15 decimals, 326 in all, although 99 decimals
    // were asked for.
    EXPECT_EQ(FormatFixedText(-1.7e308, 99).size(), 309u + 1 + 1 + 15);  // decimals capped, fits
    EXPECT_EQ(FormatIntText(LLONG_MIN), "-9223372036854775808");
}

}  // namespace
