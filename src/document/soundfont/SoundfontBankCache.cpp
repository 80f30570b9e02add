/*
 * Keeps one loaded bank per resolved file name and hands out shared ownership of it. A single
 * mutex guards the map through both lookup and loading.
 */
#include "document/soundfont/SoundfontBankCache.h"

#include <map>
#include <mutex>

#include "document/registry/ModuleRegistry.h"
#include "document/soundfont/CSoundfontBank.h"

namespace {

constexpr const char* kExtension = "sf2";

std::mutex& CacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::weak_ptr<const CSoundfontBank>>& Banks() {
    // Weak pointers, so the map itself never keeps a bank alive.
    static std::map<std::string, std::weak_ptr<const CSoundfontBank>> banks;
    return banks;
}

} // namespace

std::shared_ptr<const CSoundfontBank> SoundfontBankCache::Acquire(const ModuleRegistry& registry,
                                                                  const std::string& name, std::string& fault) {
    const std::string key = registry.ResolveDataFileName(name, kExtension);
    // Held while loading, so two engines built at once never load the same bank twice.
    const std::lock_guard<std::mutex> lock(CacheMutex());
    auto& banks = Banks();
    std::erase_if(banks, [](const auto& entry) { return entry.second.expired(); });
    if (auto found = banks.find(key); found != banks.end()) {
        // The last holder may let go after the sweep above; lock then gives null and the bank is
        // loaded again.
        if (auto bank = found->second.lock()) return bank;
    }
    const auto bytes = registry.ReadDataFile(name, kExtension);
    if (!bytes) {
        fault = "the file cannot be read";
        return nullptr;
    }
    std::shared_ptr<const CSoundfontBank> bank = CSoundfontBank::Load(*bytes, fault);
    // Only successes are stored, so a failed file is tried again on the next call.
    if (bank) banks[key] = bank;
    return bank;
}
