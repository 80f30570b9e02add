#include "document/registry/ModuleRegistry.h"

#include <mutex>

namespace {
std::mutex registryMutex;
std::unique_ptr<ModuleRegistry> registryInstance;
int registryHolds = 0;
}  // namespace

ModuleRegistry& ModuleRegistry::Acquire() {
    std::lock_guard lock(registryMutex);
    if (registryHolds++ == 0) registryInstance = std::make_unique<ModuleRegistry>();
    return *registryInstance;
}

void ModuleRegistry::Release() {
    std::lock_guard lock(registryMutex);
    if (registryHolds > 0 && --registryHolds == 0) registryInstance.reset();
}

int ModuleRegistry::HoldCount() {
    std::lock_guard lock(registryMutex);
    return registryHolds;
}
