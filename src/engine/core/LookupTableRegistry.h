#pragma once
// The named lookup tables shared by every module of an application, rebuilt when the sample rate
// they were filled for changes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LookupTable.h"

class ug_base;

/// One named table of the registry with the key it was last filled for.
struct lookup_table_entry {
    std::unique_ptr<LookupTable> table;
    int key = -1;
    std::string name;
};

/// The named tables that every module of an application shares, so a curve is computed once
/// however many modules use it. Tables that depend on the sample rate are requested with the
/// rate as their key; a request with another key marks the table unfilled, which makes the
/// requester rebuild it for the new rate. Entries live as long as the registry, so modules may
/// keep plain pointers to the tables.
class LookupTableRegistry {
public:
    LookupTableRegistry() = default;
    LookupTableRegistry(const LookupTableRegistry&) = delete;
    LookupTableRegistry& operator=(const LookupTableRegistry&) = delete;

    /// The table of this exact (case-sensitive) name and kind, created empty when there is none.
    /// A float and an integer table of the same name are separate entries, so a caller always
    /// gets the kind it asked for. The caller fills the table when `Filled()` is false and then
    /// calls `SetFilled(true)`.
    LookupTable* GetTable(std::string_view name, int key, bool integer);
    ULookup* GetFloatTable(std::string_view name, int key);
    ULookup_Integer* GetIntegerTable(std::string_view name, int key);
    int Count() const noexcept { return static_cast<int>(entries_.size()); }

private:
    std::vector<lookup_table_entry> entries_;
};

/// The key of tables built for the sample rate of the unit's engine.
int SampleRateKey(const ug_base& unit) noexcept;
/// The float table of the unit's registry (see LookupTableRegistry::GetTable).
ULookup* GetSharedLookup(const ug_base& unit, std::string_view name, int key);
/// The integer table of the unit's registry (see LookupTableRegistry::GetTable).
ULookup_Integer* GetSharedIntegerLookup(const ug_base& unit, std::string_view name, int key);
