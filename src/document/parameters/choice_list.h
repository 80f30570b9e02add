#pragma once
// Parses the text form of a parameter's choices (a range or a list of texts with values), so that
// every reader agrees on what the choices are.

#include <string>
#include <string_view>
#include <vector>

/// One choice of a list: what the user sees and the value stored for it.
struct enum_item {
    std::string text;
    int value = 0;

    bool operator==(const enum_item&) const = default;
};

/// The choices a parameter offers, parsed from their text form so that every reader agrees on
/// it. Two forms exist:
///   "range" followed by "min,max": every integer from min to max, shown in decimal. The range is
///   kept as its two ends and never expanded, whatever its span.
///   "text[=value],text[=value],...": values count up from 0; an explicit value resets the count
///   so that the next item takes that value plus 1. Texts are trimmed of blanks.
/// The text comes from patch files; a number that cannot be read counts as 0.
class choice_list {
public:
    explicit choice_list(std::string_view text);

    bool IsRange() const noexcept { return isRange_; }
    /// For a list, the smallest and largest item values; a list without items answers
    /// 99999999 and -99999999.
    int Min() const noexcept { return min_; }
    int Max() const noexcept { return max_; }
    /// A range shows the value in decimal; a list the text of its first item with that value,
    /// or nothing.
    std::string DisplayText(int value) const;
    const std::vector<enum_item>& Items() const noexcept { return items_; }
    /// The first `limit` choices in order, a range's numbers included: what a list of the
    /// choices to pick from shows.
    std::vector<enum_item> Choices(std::size_t limit) const;

private:
    void ParseRange(std::string_view bounds);
    void ParseItems(std::string_view text);

    bool isRange_ = false;
    int min_ = 99999999;
    int max_ = -99999999;
    std::vector<enum_item> items_;
};
