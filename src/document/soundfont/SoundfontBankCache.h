#pragma once
// The banks loaded in this process, shared by every unit that names the same file.

#include <memory>
#include <string>

class CSoundfontBank;
class ModuleRegistry;

/// Hands out loaded SoundFont banks, one per file: units that name the same file share one bank,
/// which is freed when the last of them lets go. A bank is only ever loaded and freed where
/// engines are built and destroyed, never on the audio thread.
class SoundfontBankCache {
public:
    /// The bank a patch names (through the registry's data-file rules), loading it when no
    /// holder has it yet; null with `fault` set when it cannot be read or is no usable bank.
    static std::shared_ptr<const CSoundfontBank> Acquire(const ModuleRegistry& registry, const std::string& name,
                                                         std::string& fault);
};
