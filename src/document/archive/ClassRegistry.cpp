#include "document/archive/ClassRegistry.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "document/archive/ArchiveClass.h"

namespace {

using ClassMap = std::map<std::string_view, const ArchiveClass*, std::less<>>;

// Created on first use, so registration from any static initialiser finds it constructed, and it
// outlives every class registered during static initialisation.
ClassMap& Classes() {
    static ClassMap classes;
    return classes;
}

}  // namespace

const ArchiveClass* ClassRegistry::Find(std::string_view name) {
    const ClassMap& classes = Classes();
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second;
}

void ClassRegistry::Add(const ArchiveClass& cls) {
    if (!Classes().emplace(cls.Name(), &cls).second) {
        throw std::logic_error("persistent class registered twice: " + cls.Name());
    }
}

void ClassRegistry::Remove(const ArchiveClass& cls) noexcept {
    ClassMap& classes = Classes();
    auto it = classes.find(cls.Name());
    if (it != classes.end() && it->second == &cls) {
        classes.erase(it);
    }
}
