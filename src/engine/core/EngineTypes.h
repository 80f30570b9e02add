#pragma once

class ModuleRegistry;

/// Binds the engine's own units to their built-in types.
void RegisterEngineTypes(ModuleRegistry& registry);
