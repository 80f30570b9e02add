/*
 * Finds shared tables by name and kind in a linear scan and adds an entry on a miss; the typed
 * getters and per-unit helpers all end in GetTable.
 */
#include "engine/core/LookupTableRegistry.h"

#include "engine/core/QvAudioMaster.h"
#include "engine/core/ug_base.h"

LookupTable* LookupTableRegistry::GetTable(std::string_view name, int key, bool integer) {
    for (lookup_table_entry& entry : entries_) {
        const bool isInteger = dynamic_cast<ULookup_Integer*>(entry.table.get()) != nullptr;
        if (entry.name != name || isInteger != integer) {
            continue;
        }
        // The table object and its old data stay, so holders of the pointer see Filled() turn
        // false, as when key 48000 follows 44100.
        if (entry.key != key) {
            entry.table->SetFilled(false);
            entry.key = key;
        }
        return entry.table.get();
    }
    lookup_table_entry entry;
    if (integer) {
        entry.table = std::make_unique<ULookup_Integer>();
    } else {
        entry.table = std::make_unique<ULookup>();
    }
    entry.key = key;
    entry.name = std::string(name);
    entries_.push_back(std::move(entry));
    // Growing the vector moves the entries but not the heap tables they own, so earlier pointers
    // stay valid.
    return entries_.back().table.get();
}

ULookup* LookupTableRegistry::GetFloatTable(std::string_view name, int key) {
    return static_cast<ULookup*>(GetTable(name, key, false));
}

ULookup_Integer* LookupTableRegistry::GetIntegerTable(std::string_view name, int key) {
    return static_cast<ULookup_Integer*>(GetTable(name, key, true));
}

// The cast drops any fraction, so 44100.5 and 44100 give one key.
int SampleRateKey(const ug_base& unit) noexcept { return static_cast<int>(unit.SampleRate()); }

ULookup* GetSharedLookup(const ug_base& unit, std::string_view name, int key) {
    return unit.Context().LookupTables().GetFloatTable(name, key);
}

ULookup_Integer* GetSharedIntegerLookup(const ug_base& unit, std::string_view name, int key) {
    return unit.Context().LookupTables().GetIntegerTable(name, key);
}
