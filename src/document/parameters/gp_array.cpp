/*
 * Holds a row of values in a vector whose element type is chosen once from the data type, and
 * forwards each accepted write to the parameter as text. Set and SetText store the element first
 * and then call WriteThrough, which formats what was stored. Reads come from the row alone and
 * never ask the parameter.
 */
#include "document/parameters/gp_array.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

#include "document/parameters/NumberText.h"
#include "document/parameters/generic_parameter.h"
#include "document/registry/InterfaceObject.h"

gp_array::gp_array(generic_parameter& parameter, int dataType, std::size_t count)
    : parameter_(&parameter), dataType_(dataType), values_(MakeValues(dataType, count)) {}

// The alternative picked here decides which conversion Set, Number and Text compile to for these
// elements. Elements start as zero or empty, and creating them writes nothing to the parameter.
gp_array::Values gp_array::MakeValues(int dataType, std::size_t count) {
    switch (dataType) {
    case DT_ENUM:
        return std::vector<int>(count);
    case DT_TEXT:
        return std::vector<std::string>(count);
    case DT_DOUBLE:
        return std::vector<double>(count);
    case DT_BOOL:
        return std::vector<std::uint8_t>(count);
    default:
        return std::vector<float>(count);
    }
}

std::size_t gp_array::Size() const noexcept {
    return std::visit([](const auto& values) { return values.size(); }, values_);
}

void gp_array::Set(std::size_t i, double value) {
    const bool stored = std::visit(
        [i, value](auto& values) {
            using Element = typename std::decay_t<decltype(values)>::value_type;
            if constexpr (std::is_same_v<Element, std::string>) {
                return false;
            } else {
                if (i >= values.size()) {
                    return false;
                }
                if constexpr (std::is_same_v<Element, int>) {
                    // NaN is caught first because clamp would pass it through, and the clamp keeps
                    // lround within the range of int. Halves round away from zero: 2.5 becomes 3
                    // and -2.5 becomes -3.
                    values[i] = std::isnan(value) ? 0 : static_cast<int>(std::lround(std::clamp(value, double(INT_MIN), double(INT_MAX))));
                } else if constexpr (std::is_same_v<Element, std::uint8_t>) {
                    // Any nonzero number counts as true, so 0.2 is stored as 1 and not cut to 0.
                    values[i] = value != 0.0 ? 1 : 0;
                } else {
                    values[i] = static_cast<Element>(value);
                }
                return true;
            }
        },
        values_);
    // A refused write must not reach the parameter, or it would replace the parameter's value with
    // an unrelated text.
    if (stored) {
        WriteThrough(i);
    }
}

void gp_array::SetText(std::size_t i, std::string text) {
    auto* texts = std::get_if<std::vector<std::string>>(&values_);
    if (texts == nullptr || i >= texts->size()) {
        return;
    }
    (*texts)[i] = std::move(text);
    WriteThrough(i);
}

double gp_array::Number(std::size_t i) const {
    return std::visit(
        [i](const auto& values) -> double {
            using Element = typename std::decay_t<decltype(values)>::value_type;
            if constexpr (std::is_same_v<Element, std::string>) {
                return 0.0;
            } else {
                return i < values.size() ? static_cast<double>(values[i]) : 0.0;
            }
        },
        values_);
}

std::string gp_array::Text(std::size_t i) const {
    return std::visit(
        [i](const auto& values) -> std::string {
            using Element = typename std::decay_t<decltype(values)>::value_type;
            if (i >= values.size()) {
                return {};
            }
            if constexpr (std::is_same_v<Element, std::string>) {
                return values[i];
            } else if constexpr (std::is_integral_v<Element>) {
                // Serves bools as well as lists: a bool byte becomes "1" or "0", and "1" is the
                // text generic_parameter compares with.
                return FormatIntText(values[i]);
            } else {
                return FormatFixedText(values[i]);
            }
        },
        values_);
}

void gp_array::WriteThrough(std::size_t i) {
    // Sends the stored element, not the caller's number: 2.6 set in a list array arrives as "3".
    parameter_->SetValueText(Text(i));
}
