/*
 * Steps one counter through a choice_list, the counter being the value itself for a range and an
 * index for a list.
 */
#include "document/parameters/it_enum_list.h"

it_enum_list::it_enum_list(std::string_view choiceListText) : list_(choiceListText) {
    // Without this a new walk over a range would start at 0 instead of its minimum.
    First();
}

void it_enum_list::First() {
    position_ = list_.IsRange() ? list_.Min() : 0;
}

void it_enum_list::Next() {
    if (!IsDone()) {
        ++position_;
    }
}

bool it_enum_list::IsDone() const {
    return list_.IsRange() ? position_ > list_.Max() : position_ >= static_cast<long long>(list_.Items().size());
}

enum_item it_enum_list::Current() const {
    if (IsDone()) {
        return {};
    }
    if (list_.IsRange()) {
        const int value = static_cast<int>(position_);
        return {list_.DisplayText(value), value};
    }
    return list_.Items()[static_cast<std::size_t>(position_)];
}
