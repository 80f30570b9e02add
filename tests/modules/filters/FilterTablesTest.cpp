// The filters' registration and their shared tables: each type name makes its filter, and the
// tables a filter fills when it opens hold their curves at the ends and the middle of the range,
// for the sample rate they were filled for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <typeinfo>

#include "document/registry/ModuleRegistry.h"
#include "modules/filters/FilterCutoff.h"
#include "modules/filters/FilterRig.h"
#include "modules/filters/ug_filter_1pole.h"
#include "modules/filters/ug_filter_allpass.h"
#include "modules/filters/ug_filter_biquad.h"
#include "modules/filters/ug_filter_eq_parametric.h"
#include "modules/filters/ug_filter_sv.h"
#include "engine/core/LookupTableRegistry.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(FilterTypes, EveryTypeNameMakesItsFilter) {
    // Several names may share one class: "Moog Filter", "Filter2 obsolete" and "Filter obs" are
    // all expected to make a ug_filter_biquad.
    const std::pair<const char*, const std::type_info*> types[] = {
        {"1 Pole LP", &typeid(ug_filter_1pole)},         {"1 Pole HP", &typeid(ug_filter_1pole_hp)},
        {"SV Filter", &typeid(ug_filter_sv)},            {"Moog Filter", &typeid(ug_filter_biquad)},
        {"Filter2 obsolete", &typeid(ug_filter_biquad)}, {"Filter obs", &typeid(ug_filter_biquad)},
        {"All Pass", &typeid(ug_filter_allpass)},        {"Parametric EQ", &typeid(ug_filter_eq_parametric)},
    };
    const ModuleRegistry& registry = ModuleRegistry::Acquire();
    for (const auto& [name, type] : types) {
        const Module_Info* info = registry.EntryByNumber(registry.FindNumberByName(name));
        ASSERT_TRUE(info && info->unitFactory) << name;
        std::unique_ptr<ug_base> unit(info->unitFactory());
        // typeid on a reference to a polymorphic base gives the type of the object behind it, so
        // the comparison sees the filter class and not ug_base.
        const ug_base& made = *unit;
        EXPECT_EQ(typeid(made), *type) << name;
        // Create is called through the base pointer. A filter class that inherited Create from
        // another filter would return that other kind and fail here.
        std::unique_ptr<ug_base> copy(unit->Create());
        const ug_base& created = *copy;
        EXPECT_EQ(typeid(created), *type) << name << " creates its own kind";
    }
    ModuleRegistry::Release();
}

struct TableCase {
    const char* name;
    const char* type; // a filter that fills it
    // True where the curve depends on the sample rate; the table is then looked up under that
    // rate, otherwise under -1.
    bool perRate;
    std::function<double(double hertz, int entry, double rate)> entry;
};

TEST(FilterTables, HoldTheirCurvesForTheRateTheyWereFilledFor) {
    // Gives the pair (kp, scale) for a cutoff. f is the cutoff as a fraction of half the sample
    // rate, limited to 1. Near f = 0, k approaches -1 and the scale about 4; at f = 1, k = 3.6 -
    // 1.6 - 1 = 1 and the scale is exp(0) = 1.
    const auto ladder = [](double hertz, double rate) {
        const double f = 2.0 * std::min(hertz, rate / 2) / rate;
        const double k = 3.6 * f - 1.6 * f * f - 1.0;
        return std::pair{k, std::exp((1.0 - (k + 1.0) / 2.0) * 1.386249)};
    };
    const TableCase cases[] = {
        {"1 pole l", "1 Pole LP", true,
         [](double hz, int, double fs) { return std::exp(-2 * kPi * std::min(hz, 0.495 * fs) / fs); }},
        {"ug_filter_sv Cutoff", "SV Filter", true,
         [](double hz, int, double fs) { return 2 * kPi * std::min(hz, fs / 2) / fs; }},
        {"ug_filter_sv Resonance Limit", "SV Filter", false,
         [](double, int i, double) { return (0.000025 * i * i + 0.009 * i + 7.8) * 0.1; }},
        {"Moog LP Scale", "Moog Filter", true, [&](double hz, int, double fs) { return ladder(hz, fs).second; }},
        {"Moog LP kp", "Moog Filter", true, [&](double hz, int, double fs) { return ladder(hz, fs).first; }},
        {"ug_filter_allpass A", "All Pass", false, [](double, int i, double) { return std::exp(-2 * kPi * i / 512); }},
        {"ug_filter_allpass B", "All Pass", false, [](double, int i, double) { return 2 * std::cos(2 * kPi * i / 512); }},
    };
    for (const double rate : {44100.0, 96000.0}) {
        for (const TableCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(rate));
            FilterRig rig(c.type, static_cast<float>(rate));
            // The filter fills its tables as it opens, so the rig has to start before the table is
            // looked up.
            rig.Start();
            const ULookup* table = rig.app.LookupTables().GetFloatTable(c.name, c.perRate ? static_cast<int>(rate) : -1);
            ASSERT_TRUE(table->Filled());
            ASSERT_EQ(table->Size(), FilterCutoff::kEntries);
            // Both ends of the pitch range, its middle with a neighbour, a point between, and
            // entry 513, just past the ten octaves.
            for (const int i : {0, 1, 255, 256, 400, 511, 512, 513}) {
                // 512 entries span ten octaves around 440 Hz: entry 0 is 13.75 Hz, entry 256 is
                // 440 Hz and entry 512 is 14080 Hz.
                const double hertz = 440.0 * std::exp2(i * 10.0 / 512.0 - 5.0);
                const double expected = c.entry(hertz, i, rate);
                // The tolerance is absolute for values up to 1 and relative above, because the
                // rounding error of a float grows with its size.
                EXPECT_NEAR(table->GetValue(i), expected, 2e-7 * std::max(1.0, std::fabs(expected))) << "entry " << i;
            }
        }
    }
}

} // namespace
