#include "document/model/CContainer.h"

#include <cstdio>

#include "document/registry/Module_Info.h"

CContainer::CContainer(const Module_Info& type) : CUG(type) {
    programNames.reserve(128);
    for (int i = 1; i <= 128; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Patch %d", i);
        programNames.emplace_back(name);
    }
}

void CContainer::AddChild(std::unique_ptr<CDocOb> child) {
    if (auto* module = dynamic_cast<CUG*>(child.get())) module->parent = this;
    children.insert(children.begin(), std::move(child));
}

CContainer* CContainer::FirstContainerChild() const {
    for (const auto& child : children) {
        if (auto* container = dynamic_cast<CContainer*>(child.get())) return container;
    }
    return nullptr;
}

bool CContainer::HasModuleOfType(const std::string& typeName) const {
    for (const auto& child : children) {
        if (child->moduleType != nullptr && child->moduleType->name == typeName) return true;
    }
    return false;
}
