// The arithmetic and mixing family.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/mixing/ug_clipper.h"
#include "modules/mixing/ug_comparator.h"
#include "modules/mixing/ug_cross_fade.h"
#include "modules/mixing/ug_fixed_values.h"
#include "modules/mixing/ug_math_base.h"
#include "modules/mixing/ug_one_input.h"
#include "modules/mixing/ug_pan.h"
#include "modules/mixing/ug_test_tone.h"
#include "modules/mixing/ug_vca.h"

// Ties each module's number and name to the factory of the class that runs it. Numbers are shared
// with the other families registering here: 8 and 81, for example, belong to the MIDI file
// modules, so a gap in this list is not necessarily free.
void RegisterMixingTypes(ModuleRegistry& registry) {
    registry.BindUnit(11, "Level Adj", &UnitFactory<ug_multiplier>);
    registry.BindUnit(13, "VCA", &UnitFactory<ug_vca>);
    registry.BindUnit(19, "Clipper", &UnitFactory<ug_clipper>);
    registry.BindUnit(26, "Inverter", &UnitFactory<ug_inverter>);
    registry.BindUnit(36, "X-Mix", &UnitFactory<ug_cross_fade>);
    registry.BindUnit(37, "Pan", &UnitFactory<ug_pan>);
    registry.BindUnit(51, "Rectifier", &UnitFactory<ug_rectifier>);
    // Shares ug_multiplier with "Level Adj", so a change to that class reaches both modules.
    registry.BindUnit(61, "Ring Modulator", &UnitFactory<ug_multiplier>);
    registry.BindUnit(62, "Fixed Values", &UnitFactory<ug_fixed_values>);
    // ug_inverter serves seven entries, from "Inverter" to "Tester", whatever their names suggest.
    // Behaviour wanted for just one of them needs a class of its own, or the other six change with
    // it.
    registry.BindUnit(66, "Phaser", &UnitFactory<ug_inverter>);
    registry.BindUnit(69, "UConverter_SB", &UnitFactory<ug_inverter>);
    registry.BindUnit(70, "UConverter_BS", &UnitFactory<ug_inverter>);
    registry.BindUnit(72, "UConverter_SB_Midi", &UnitFactory<ug_inverter>);
    registry.BindUnit(73, "UConverter_BS_Midi", &UnitFactory<ug_inverter>);
    registry.BindUnit(75, "Tester", &UnitFactory<ug_inverter>);
    registry.BindUnit(80, "1 KHz Tone", &UnitFactory<ug_test_tone>);
    registry.BindUnit(98, "Comparator", &UnitFactory<ug_comparator>);
    registry.BindUnit(103, "Quantiser", &UnitFactory<ug_quantiser>);
    registry.BindUnit(104, "Denormal Cleaner", &UnitFactory<ug_denormal_stop>);
    registry.BindUnit(105, "Denormal Detector", &UnitFactory<ug_denormal_detect>);
    // Bound to ug_math_mult, not to the ug_multiplier used by numbers 11 and 61, so the two
    // classes have to be maintained separately.
    registry.BindUnit(106, "Multiply", &UnitFactory<ug_math_mult>);
    registry.BindUnit(107, "Divide", &UnitFactory<ug_math_div>);
    registry.BindUnit(108, "Subtract", &UnitFactory<ug_math_sub>);
    registry.BindUnit(111, "Floor", &UnitFactory<ug_math_floor>);
    registry.BindUnit(112, "Ceil", &UnitFactory<ug_math_ceil>);
}
