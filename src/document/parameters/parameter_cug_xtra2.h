#pragma once
// Makes a plain property of a document object (a title, a hint) reachable as a parameter, for
// property lists, lookup by name and patch memory.

#include <functional>
#include <string>

#include "document/parameters/generic_parameter.h"

/// Makes one plain property of a document object (a module's title, a control's hint) a
/// parameter, so that property lists, lookup by name and patch memory reach it like any other.
/// The object keeps the property; this only knows how to read and write it.
template <class T>
class parameter_cug_xtra2 : public generic_parameter {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    parameter_cug_xtra2(std::string name, Getter get, Setter set);

    std::string Name() const override { return name_; }
    int DataType() const override;
    std::string ValueText() const override;
    /// The value text for every variant: an integer property has no list of choices to name it.
    std::string DisplayText() const override { return ValueText(); }
    void SetValueText(const std::string& text) override;

    std::string UnitLabel() const override { return {}; }
    std::uint8_t KindByte() const override { return 0; }
    bool IsShown() const override { return true; }
    bool IsEditable() const override { return true; }
    std::string ChoiceListText() const override { return {}; }
    std::string HintText() const override { return {}; }
    bool ChoicesShownAsList() const override { return false; }
    bool HasChoices() const override { return false; }

private:
    std::string name_;
    Getter get_;
    Setter set_;
};

extern template class parameter_cug_xtra2<double>;
extern template class parameter_cug_xtra2<int>;
extern template class parameter_cug_xtra2<std::string>;

using parameter_cug_xtra2_double = parameter_cug_xtra2<double>;
using parameter_cug_xtra2_int = parameter_cug_xtra2<int>;
using parameter_cug_xtra2_text = parameter_cug_xtra2<std::string>;
