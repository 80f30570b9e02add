/*
 * Adapts a getter and setter pair to the text interface of generic_parameter, with T deciding at
 * compile time the data type and the conversion to and from text. No copy of the value is kept
 * here, so each read calls the getter.
 */
#include "document/parameters/parameter_cug_xtra2.h"

#include <type_traits>
#include <utility>

#include "document/parameters/NumberText.h"
#include "document/registry/InterfaceObject.h"

template <class T>
parameter_cug_xtra2<T>::parameter_cug_xtra2(std::string name, Getter get, Setter set)
    : name_(std::move(name)), get_(std::move(get)), set_(std::move(set)) {}

template <class T>
int parameter_cug_xtra2<T>::DataType() const {
    if constexpr (std::is_same_v<T, double>) {
        return DT_DOUBLE;
    } else if constexpr (std::is_same_v<T, int>) {
        return DT_ENUM;
    } else {
        return DT_TEXT;
    }
}

template <class T>
std::string parameter_cug_xtra2<T>::ValueText() const {
    if constexpr (std::is_same_v<T, double>) {
        return FormatFixedText(get_());
    } else if constexpr (std::is_same_v<T, int>) {
        return FormatIntText(get_());
    } else {
        return get_();
    }
}

template <class T>
void parameter_cug_xtra2<T>::SetValueText(const std::string& text) {
    T value;
    if constexpr (std::is_same_v<T, double>) {
        value = ParseDoubleText(text);
    } else if constexpr (std::is_same_v<T, int>) {
        value = ParseIntText(text);
    } else {
        value = text;
    }
    // Compares parsed values, so another spelling of the same number neither calls the setter nor
    // notifies.
    if (value == get_()) {
        return;
    }
    set_(value);
    // Must follow set_, so that observers reading the value back get the new one.
    ValueChanged();
}

// Another T needs its own instantiation here, since the header only declares the members defined
// above.
template class parameter_cug_xtra2<double>;
template class parameter_cug_xtra2<int>;
template class parameter_cug_xtra2<std::string>;
