/*
 * Answers plug choices from the bank last named, fetching it through the shared cache only when
 * the file name changes.
 */
#include "document/soundfont/SoundfontChoices.h"

#include "document/registry/ModuleRegistry.h"
#include "document/soundfont/CSoundfontBank.h"
#include "document/soundfont/SoundfontBankCache.h"

SoundfontChoices::SoundfontChoices() = default;
SoundfontChoices::~SoundfontChoices() = default;

std::string SoundfontChoices::For(const std::string& fileName, const std::string& plugName, int bank) const {
    if ((plugName != "Bank" && plugName != "Patch") || fileName.empty()) return {};
    if (fileName != fileName_) {
        // Remembered even if loading fails, so repeated calls with the same name do not read the
        // file again.
        fileName_ = fileName;
        bank_.reset();
        std::string fault;
        if (const ModuleRegistry* registry = ModuleRegistry::Current()) {
            bank_ = SoundfontBankCache::Acquire(*registry, fileName, fault);
        }
    }
    if (!bank_) return {};
    return plugName == "Bank" ? bank_->BankChoiceList() : bank_->PatchChoiceList(bank);
}
