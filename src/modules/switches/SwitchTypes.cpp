// The switches and panel-value family: switches, list values, LEDs, meters and the OS command.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/switches/ug_led.h"
#include "modules/switches/ug_peak_meter.h"
#include "modules/switches/ug_switch.h"
#include "modules/switches/ug_switch2.h"
#include "modules/switches/ug_system_command.h"
#include "modules/switches/ug_voltage_to_enum.h"

// Ties each number and name to a factory for the unit class that does the work. Two pairs of
// entries share a class: 34 and 38 both build ug_switch, 45 and 49 both build ug_led, so a change
// to either class reaches both of its entries.
void RegisterSwitchTypes(ModuleRegistry& registry) {
    registry.BindUnit(34, "Z-Filter obsolete", &UnitFactory<ug_switch>);
    registry.BindUnit(38, "Switch (1->Many)", &UnitFactory<ug_switch>);
    registry.BindUnit(39, "Switch (Many->1)", &UnitFactory<ug_switch2>);
    registry.BindUnit(45, "LED Indicator", &UnitFactory<ug_led>);
    registry.BindUnit(49, "LED Indicator", &UnitFactory<ug_led>);
    registry.BindUnit(60, "Peak Meter", &UnitFactory<ug_peak_meter>);
    registry.BindUnit(99, "Voltage To List", &UnitFactory<ug_voltage_to_enum>);
    registry.BindUnit(110, "OS Command", &UnitFactory<ug_system_command>);
}
