// The catalogue of built-in units: every module family, and the engine's own, bind their units
// to the types patches store, in every program that links the modules.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "engine/core/EngineTypes.h"

namespace {

void BindEveryFamily(ModuleRegistry& registry) {
    RegisterEngineTypes(registry);
    RegisterOscillatorTypes(registry);
    RegisterEnvelopeTypes(registry);
    RegisterControlTypes(registry);
    RegisterMidiTypes(registry);
    RegisterMixingTypes(registry);
    RegisterFilterTypes(registry);
    RegisterSwitchTypes(registry);
    RegisterDelayTypes(registry);
    RegisterToolTypes(registry);
    RegisterWaveshaperTypes(registry);
    RegisterAnalysisTypes(registry);
    RegisterLogicTypes(registry);
    RegisterSequencerTypes(registry);
    RegisterSampleTypes(registry);
    RegisterMidiFileTypes(registry);
    RegisterWaveFileTypes(registry);
    RegisterVstHostTypes(registry);
    RegisterExternalTypes(registry);
}

const bool catalogueInstalled = (ModuleRegistry::SetUnitCatalogue(&BindEveryFamily), true);

} // namespace
