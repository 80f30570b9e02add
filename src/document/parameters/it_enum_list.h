#pragma once
// Walks the choices of a choice-list text one by one, for list boxes and menus.

#include <string_view>

#include "document/parameters/choice_list.h"
#include "document/parameters/it_base.h"

/// Walks the choices of a choice-list text, text and value per item, for whoever fills a list
/// box or a menu. A range yields its values one by one as they are asked for, so a huge range
/// costs nothing until it is walked.
class it_enum_list : public it_base<enum_item> {
public:
    explicit it_enum_list(std::string_view choiceListText);

    void First() override;
    void Next() override;
    bool IsDone() const override;
    enum_item Current() const override;

private:
    choice_list list_;
    /// The current value for a range (wide, so that stepping past INT_MAX ends the walk), the
    /// current item index for a list.
    long long position_ = 0;
};
