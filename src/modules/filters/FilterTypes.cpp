// The filter family.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/filters/ug_filter_1pole.h"
#include "modules/filters/ug_filter_allpass.h"
#include "modules/filters/ug_filter_biquad.h"
#include "modules/filters/ug_filter_eq_parametric.h"
#include "modules/filters/ug_filter_sv.h"

// Binds each filter module's number and name to the factory of the unit that runs it. Numbers 21,
// 25 and 48 share one unit class, so they differ in nothing that is set here. The one-pole
// low-pass and high-pass have a class each, because the factory is chosen by type alone.
void RegisterFilterTypes(ModuleRegistry& registry) {
    registry.BindUnit(12, "SV Filter", &UnitFactory<ug_filter_sv>);
    registry.BindUnit(21, "Filter2 obsolete", &UnitFactory<ug_filter_biquad>);
    registry.BindUnit(25, "Filter obs", &UnitFactory<ug_filter_biquad>);
    registry.BindUnit(48, "Moog Filter", &UnitFactory<ug_filter_biquad>);
    registry.BindUnit(58, "1 Pole LP", &UnitFactory<ug_filter_1pole>);
    registry.BindUnit(67, "All Pass", &UnitFactory<ug_filter_allpass>);
    registry.BindUnit(101, "1 Pole HP", &UnitFactory<ug_filter_1pole_hp>);
    registry.BindUnit(109, "Parametric EQ", &UnitFactory<ug_filter_eq_parametric>);
}
