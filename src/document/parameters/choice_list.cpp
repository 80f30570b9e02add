/*
 * Reads a choice text once, in the constructor, into either two range ends or a list of items, and
 * answers queries from the result. For a list, min_ and max_ are gathered while the items are
 * read; for a range, items_ stays empty, so DisplayText and Choices branch on isRange_.
 */
#include "document/parameters/choice_list.h"

#include <algorithm>
#include <climits>

#include "document/parameters/NumberText.h"

namespace {

constexpr std::string_view RangeKeyword = "range";

}  // namespace

choice_list::choice_list(std::string_view text) {
    if (text.starts_with(RangeKeyword)) {
        ParseRange(text.substr(RangeKeyword.size()));
    } else {
        ParseItems(text);
    }
}

std::string choice_list::DisplayText(int value) const {
    if (isRange_) {
        return FormatIntText(value);
    }
    const auto item = std::find_if(items_.begin(), items_.end(), [value](const enum_item& i) { return i.value == value; });
    return item == items_.end() ? std::string() : item->text;
}

std::vector<enum_item> choice_list::Choices(std::size_t limit) const {
    if (!isRange_) return {items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(std::min(limit, items_.size()))};
    std::vector<enum_item> choices;
    // The counter is wider than int so that a range ending at INT_MAX can step past max_ and stop.
    for (long long value = min_; value <= max_ && choices.size() < limit; ++value) {
        choices.push_back({FormatIntText(static_cast<int>(value)), static_cast<int>(value)});
    }
    return choices;
}

void choice_list::ParseRange(std::string_view bounds) {
    isRange_ = true;
    const auto comma = bounds.find(',');
    min_ = ParseIntText(bounds.substr(0, comma));
    // Without a comma the upper end is 0, so "range5" runs from 5 to 0 and Choices returns
    // nothing.
    max_ = comma == std::string_view::npos ? 0 : ParseIntText(bounds.substr(comma + 1));
}

void choice_list::ParseItems(std::string_view text) {
    if (TrimBlanks(text).empty()) {
        return;
    }
    long long next = 0;  // wide, so that an item valued INT_MAX cannot overflow the count
    while (true) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const auto equals = item.find('=');
        const int value = equals == std::string_view::npos ? static_cast<int>(std::min<long long>(next, INT_MAX))
                                                           : ParseIntText(item.substr(equals + 1));
        items_.push_back({std::string(TrimBlanks(item.substr(0, equals))), value});
        min_ = std::min(min_, value);
        max_ = std::max(max_, value);
        // "a=5,b,c=2" gives the values 5, 6 and 2, with bounds 2 and 6.
        next = static_cast<long long>(value) + 1;
        if (comma == std::string_view::npos) {
            break;
        }
        // After a trailing comma the rest is empty, and one more pass adds an item with empty
        // text.
        text.remove_prefix(comma + 1);
    }
}
