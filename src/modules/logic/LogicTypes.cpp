// The logic, counting and timing family.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/logic/ug_logic_complex.h"
#include "modules/logic/ug_logic_gate.h"
#include "modules/logic/ug_logic_not.h"
#include "modules/logic/ug_monostable.h"
#include "modules/logic/ug_peak_det.h"
#include "modules/logic/ug_sample_hold.h"

// Ties thirteen module types to the unit classes that carry them out. Each call gives the registry
// a number, a name and the address of UnitFactory instantiated for one class; the factory is
// passed, not called, so registering builds no unit. The numbers are fixed literals with gaps
// between them, so a type's number does not follow from its place in the list.
void RegisterLogicTypes(ModuleRegistry& registry) {
    registry.BindUnit(41, "Peak Follower", &UnitFactory<ug_peak_det>);
    registry.BindUnit(52, "AND Gate", &UnitFactory<ug_logic_AND>);
    registry.BindUnit(53, "OR Gate", &UnitFactory<ug_logic_OR>);
    registry.BindUnit(54, "XOR Gate", &UnitFactory<ug_logic_XOR>);
    registry.BindUnit(55, "NAND Gate", &UnitFactory<ug_logic_NAND>);
    registry.BindUnit(56, "NOT Gate", &UnitFactory<ug_logic_not>);
    registry.BindUnit(57, "NOR Gate", &UnitFactory<ug_logic_NOR>);
    registry.BindUnit(65, "Sample and Hold", &UnitFactory<ug_sample_hold>);
    registry.BindUnit(82, "Binary Counter", &UnitFactory<ug_logic_Bin_Count>);
    registry.BindUnit(83, "Decade Counter", &UnitFactory<ug_logic_decade>);
    registry.BindUnit(85, "Shift Register", &UnitFactory<ug_logic_shift>);
    registry.BindUnit(89, "Monostable", &UnitFactory<ug_monostable>);
    registry.BindUnit(93, "Step Counter", &UnitFactory<ug_logic_counter>);
}
