// The envelope family.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/envelopes/ug_8_stage.h"
#include "modules/envelopes/ug_adsr.h"
#include "modules/envelopes/ug_envelope_ms.h"

// Gives the registry a number, a name and a unit factory for each of three envelope classes, so
// that it can create their units.
void RegisterEnvelopeTypes(ModuleRegistry& registry) {
    registry.BindUnit(2, "ADSR", &UnitFactory<ug_adsr>);
    registry.BindUnit(50, "8 Stage Env", &UnitFactory<ug_8_stage>);
    registry.BindUnit(96, "Multistage Env", &UnitFactory<ug_envelope_ms>);
}
