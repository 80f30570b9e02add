/*
 * Ties a class description's registry entry to its lifetime and answers ancestry questions by
 * walking the base pointers, with a class counting as derived from itself.
 */
#include "document/archive/ArchiveClass.h"

#include <stdexcept>

#include "document/archive/ClassRegistry.h"

ArchiveClass::ArchiveClass(std::string_view name, uint16_t schema, SchemaPolicy policy,
                           const ArchiveClass* base, Factory factory)
    : name_(name), schema_(schema), policy_(policy), base_(base), factory_(factory) {
    if (name_.empty() || name_.size() > MaxNameLength) {
        throw std::logic_error("persistent class name must have 1 to 63 characters: " + name_);
    }
    // Comes last, so a rejected name never reaches the registry.
    ClassRegistry::Add(*this);
}

ArchiveClass::~ArchiveClass() {
    ClassRegistry::Remove(*this);
}

bool ArchiveClass::IsDerivedFrom(const ArchiveClass& other) const {
    for (const ArchiveClass* cls = this; cls != nullptr; cls = cls->base_) {
        if (cls == &other) {
            return true;
        }
    }
    return false;
}
