// The module families bind their units to exactly the built-in types patches store.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "document/registry/ModuleRegistry.h"
#include "engine/core/ug_adder.h"
#include "engine/voices/ug_container.h"
#include "modules/external/ug_plugin.h"
#include "modules/filters/ug_filter_biquad.h"
#include "modules/mixing/ug_one_input.h"
#include "modules/oscillator/ug_oscillator2.h"
#include "modules/samples/ug_osc_sf.h"
#include "modules/samples/ug_sample_player2.h"
#include "modules/switches/ug_system_command.h"
#include "modules/vsthost/ug_vst_plugin.h"
#include "modules/wavefile/ug_soundcard.h"
#include "modules/wavefile/ug_wave_in.h"
#include "modules/wavefile/ug_wave_out.h"
#include "modules/waveshapers/ug_wave_shaper.h"

namespace {

// Checks which unit class the registry creates for a built-in type number, and that it rejects bad
// bindings. The first test reads the shared registry, paired with a Release at its end; the second
// binds units by hand in a registry of its own, so nothing it does reaches the shared one.
TEST(ModuleCatalogue, EveryFamilyBindsItsUnitsToTheirNumbers) {
    ModuleRegistry& registry = ModuleRegistry::Acquire();
    int withUnits = 0;
    // Each comparison adds 0 or 1, so the total changes whenever a type gains or loses its unit.
    for (const auto& type : registry.Types()) withUnits += type->unitFactory != nullptr;
    EXPECT_EQ(withUnits, 115);
    const struct {
        int number;
        // A reference, because std::type_info cannot be copied.
        const std::type_info& unit;
    } pinned[] = {{0, typeid(ug_oscillator2)}, {3, typeid(ug_container)}, {48, typeid(ug_filter_biquad)},
                  {71, typeid(ug_adder)},      {75, typeid(ug_inverter)}, {110, typeid(ug_system_command)},
                  {47, typeid(ug_wave_shaper)}, {76, typeid(ug_wave_shaper)}, {86, typeid(ug_sample_player2)},
                  {113, typeid(ug_plugin)},    {114, typeid(ug_osc_sf)},    {1, typeid(ug_wave_out)},  {29, typeid(ug_wave_in)},
                  {116, typeid(ug_soundcard_in)}, {40, typeid(ug_vst_plugin)}};
    for (const auto& p : pinned) {
        // The unit is really created, since typeid on the dereferenced pointer reports the class
        // of the object and not ug_base.
        const std::unique_ptr<ug_base> unit(registry.EntryByNumber(p.number)->unitFactory());
        EXPECT_EQ(typeid(*unit), p.unit) << p.number;
    }
    ModuleRegistry::Release();
}

TEST(ModuleCatalogue, ABindingToTheWrongNumberOrTwiceIsRefused) {
    ModuleRegistry registry{"/data/"};
    EXPECT_THROW(registry.BindUnit(0, "ADSR", &UnitFactory<ug_oscillator2>), std::logic_error);
    EXPECT_THROW(registry.BindUnit(122, "Oscillator", &UnitFactory<ug_oscillator2>), std::logic_error);
    // Succeeds only if the refused attempt on number 0 left it unbound; the same call repeated
    // then fails purely because the number is taken.
    registry.BindUnit(0, "Oscillator", &UnitFactory<ug_oscillator2>);
    EXPECT_THROW(registry.BindUnit(0, "Oscillator", &UnitFactory<ug_oscillator2>), std::logic_error);
}

}  // namespace
