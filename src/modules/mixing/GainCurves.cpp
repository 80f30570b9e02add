/*
 * Computes four gain laws and keeps each in a lookup table shared by name. Obtain fills a table on
 * first use and hands the same one to later callers. Volumes are scaled so that 1.0 is 10 V.
 */
#include "modules/mixing/GainCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/LookupTableRegistry.h"

const char* GainCurves::Name(Curve curve) noexcept {
    switch (curve) {
    case Decibel:
        return "db Curve";
    case TruncatedExponential:
        return "UVCA Trunc Exp Curve";
    case EqualPower:
        return "Equal Power Curve";
    case SinEqualPower:
        break;
    }
    return "Sin Equal Power Curve";
}

const ULookup& GainCurves::Obtain(const ug_base& unit, Curve curve) {
    // The name is the sharing key, so two curves with the same name would read one table.
    ULookup* table = GetSharedLookup(unit, Name(curve), -1);
    if (!table->Filled()) {
        Fill(*table, curve);
        table->SetFilled(true);
    }
    return *table;
}

void GainCurves::Fill(ULookup& table, Curve curve) {
    table.SetSize(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        // Entry 512 is exactly 10 V; entry 513 lies one step beyond, so 10 V still has a following
        // entry.
        const double x = i / 512.0;
        double value = 0.0;
        switch (curve) {
        case Decibel:
            value = DecibelGain(x);
            break;
        case TruncatedExponential:
            value = ExponentialGain(x);
            break;
        case EqualPower:
            value = std::sqrt(x);
            break;
        case SinEqualPower:
            value = std::sin(x * std::numbers::pi / 2.0);
            break;
        }
        table.SetValue(i, static_cast<float>(value));
    }
}

double GainCurves::DecibelGain(double volume) noexcept {
    double exponent = 5.0 * std::max(volume, 0.0) - 5.0;
    if (exponent < -4.0) {
        // The two slopes meet at 2 V, where the exponent is -4. At 1 V it goes from -4.5 to -5.5.
        exponent = 3.0 * (exponent + 4.0) - 4.0;
    }
    return std::pow(10.0, exponent);
}

double GainCurves::ExponentialGain(double volume) noexcept {
    const double v = std::max(volume, 0.0);
    // The divisor scales the curve to reach exactly 0 at 0 V; 5 V gives about 0.18.
    return 1.0 - (1.0 - std::exp(-3.0 * (1.0 - v))) / (1.0 - std::exp(-3.0));
}
