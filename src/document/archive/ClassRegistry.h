#pragma once
// Finds the persistent class, among those linked into this program, that a stored class name
// stands for.

#include <string_view>

class ArchiveClass;

// Maps the class names found in a stream to the classes linked into this program. Classes enter
// it from their own static ArchiveClass objects, so adding a persistent class needs no central
// list; the lookup is exact and case-sensitive, like the names written by the storing side.
class ClassRegistry {
public:
    static const ArchiveClass* Find(std::string_view name);

private:
    friend class ArchiveClass;
    // Two classes under one name would make loading ambiguous: that is a programming error and
    // throws std::logic_error during static initialisation.
    static void Add(const ArchiveClass& cls);
    static void Remove(const ArchiveClass& cls) noexcept;
};
