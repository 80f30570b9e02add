// The waveshapers: one unit class, its curve drawn as points or given as a formula.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/waveshapers/ug_wave_shaper.h"

void RegisterWaveshaperTypes(ModuleRegistry& registry) {
    registry.BindUnit(47, "WaveShaper", []() -> ug_base* { return new ug_wave_shaper(ug_wave_shaper::Source::kPoints); });
    registry.BindUnit(76, "WaveShaper2", []() -> ug_base* { return new ug_wave_shaper(ug_wave_shaper::Source::kFormula); });
}
