/*
 * Declares one binding function per module family, each taking the registry that it fills.
 * BindEveryFamily in ModuleCatalogue.cpp calls them after the engine's own types, and that routine
 * is handed to ModuleRegistry during static initialisation. A new family needs both a declaration
 * here and a call there; with the declaration alone its units stay unbound.
 */
#pragma once

class ModuleRegistry;

// Each family binds its units to the built-in types it plays; the catalogue calls every family.
void RegisterOscillatorTypes(ModuleRegistry& registry);
void RegisterEnvelopeTypes(ModuleRegistry& registry);
void RegisterControlTypes(ModuleRegistry& registry);
void RegisterMidiTypes(ModuleRegistry& registry);
void RegisterMixingTypes(ModuleRegistry& registry);
void RegisterFilterTypes(ModuleRegistry& registry);
void RegisterSwitchTypes(ModuleRegistry& registry);
void RegisterDelayTypes(ModuleRegistry& registry);
void RegisterToolTypes(ModuleRegistry& registry);
void RegisterWaveshaperTypes(ModuleRegistry& registry);
void RegisterAnalysisTypes(ModuleRegistry& registry);
void RegisterLogicTypes(ModuleRegistry& registry);
void RegisterSequencerTypes(ModuleRegistry& registry);
void RegisterSampleTypes(ModuleRegistry& registry);
void RegisterMidiFileTypes(ModuleRegistry& registry);
void RegisterWaveFileTypes(ModuleRegistry& registry);
void RegisterVstHostTypes(ModuleRegistry& registry);
void RegisterExternalTypes(ModuleRegistry& registry);
