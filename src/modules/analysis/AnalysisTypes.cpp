// The analysis family: units that measure signals for the panel.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/analysis/UFreqResp.h"
#include "modules/analysis/ug_freq_anal.h"
#include "modules/analysis/ug_monitor.h"
#include "modules/analysis/ug_scope.h"
#include "modules/analysis/ug_volt_meter.h"

// Each call passes the address of a factory function, so registering constructs no unit. The
// number and name have to stay in step with the built-in type that patches store, whatever the
// class is called.
void RegisterAnalysisTypes(ModuleRegistry& registry) {
    registry.BindUnit(20, "Monitor", &UnitFactory<ug_monitor>);
    registry.BindUnit(59, "Freq Response Test", &UnitFactory<UFreqResp>);
    registry.BindUnit(63, "Scope", &UnitFactory<ug_scope>);
    registry.BindUnit(68, "Freq Analyser", &UnitFactory<ug_freq_anal>);
    registry.BindUnit(100, "Volt Meter", &UnitFactory<ug_volt_meter>);
}
