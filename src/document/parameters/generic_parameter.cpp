/*
 * Derives the normalised value, the display text and random fills from a parameter's value text,
 * switching on its data type. Subclasses supply the text, the type and the choices. Writes made
 * here end in the subclass's SetValueText, and ValueChanged is the separate step that tells
 * observers.
 */
#include "document/parameters/generic_parameter.h"

#include <climits>
#include <cmath>

#include "document/parameters/NumberText.h"
#include "document/parameters/choice_list.h"
#include "document/registry/InterfaceObject.h"

generic_parameter::~generic_parameter() {
    AnnounceDestruction();
}

float generic_parameter::NormalisedValue() const {
    switch (DataType()) {
    case DT_ENUM: {
        const double a = MinChoiceValue();
        const double b = MaxChoiceValue();
        const double v = ParseIntText(ValueText());
        // With choices from 2 to 6, the value 3 gives (3 - 2) / (6 - 2) = 0.25. Equal bounds would
        // divide by zero.
        return b != a ? static_cast<float>((v - a) / (b - a)) : 0.0f;
    }
    case DT_DOUBLE:
        return static_cast<float>(ParseDoubleText(ValueText()) * 0.1);
    case DT_BOOL:
        return ValueText() == "1" ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

void generic_parameter::SetNormalisedValue(float x) {
    switch (DataType()) {
    case DT_ENUM: {
        const double a = MinChoiceValue();
        const double b = MaxChoiceValue();
        // Adding 0.5 before floor rounds to the nearest integer: with choices from 2 to 6, x = 0.3
        // gives floor(1.2 + 2 + 0.5) = 3.
        const double value = std::floor((b - a) * x + a + 0.5);
        if (value >= INT_MIN && value <= INT_MAX) {  // also false for NaN from a bad host value
            SetValueText(FormatIntText(static_cast<long long>(value)));
        }
        break;
    }
    case DT_BOOL:
        SetValueText(x > 0.5f ? "1" : "0");
        break;
    default:
        break;
    }
}

void generic_parameter::Randomise(gp_array& values, RandomSource& random) {
    switch (DataType()) {
    case DT_ENUM: {
        const int a = MinChoiceValue();
        const int b = MaxChoiceValue();
        if (a > b) {
            return;  // no choices to draw from
        }
        // Both ends can be drawn. The distribution requires a <= b, which the check above ensures.
        std::uniform_int_distribution<int> pick(a, b);
        for (std::size_t i = 0; i < values.Size(); ++i) {
            // Set also writes the parameter, so it ends up holding the last draw.
            values.Set(i, pick(random));
        }
        break;
    }
    case DT_DOUBLE: {
        std::uniform_real_distribution<double> pick(0.0, 10.0);
        for (std::size_t i = 0; i < values.Size(); ++i) {
            values.Set(i, pick(random));
        }
        break;
    }
    default:
        break;
    }
}

gp_array generic_parameter::MakeValueArray(std::size_t count) {
    // The array keeps a pointer to this parameter, which must therefore outlive it.
    return gp_array(*this, DataType(), count);
}

std::string generic_parameter::DisplayText() const {
    switch (DataType()) {
    case DT_ENUM:
        return choice_list(ChoiceListText()).DisplayText(ParseIntText(ValueText()));
    case DT_BOOL:
        return ValueText() == "1" ? "true" : "false";
    default:
        return ValueText();
    }
}

int generic_parameter::MinChoiceValue() const {
    return choice_list(ChoiceListText()).Min();
}

int generic_parameter::MaxChoiceValue() const {
    return choice_list(ChoiceListText()).Max();
}

void generic_parameter::ValueChanged(bool fromEngine) {
    Notify(NC_VALUE_CHANGED, fromEngine ? 1 : 0);
}
