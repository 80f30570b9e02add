/*
 * Finds module types in the current registry and creates document objects from them. Creation goes
 * from the type's document class name to an empty object, which InitNew then sets up before the
 * caller receives it.
 */
#include "document/model/ModuleTypes.h"

#include "document/archive/ClassRegistry.h"
#include "document/model/CDocOb.h"
#include "document/registry/ModuleRegistry.h"

const Module_Info* TypeByName(const std::string& name) {
    const ModuleRegistry* registry = ModuleRegistry::Current();
    return registry != nullptr ? registry->EntryByNumber(registry->FindNumberByName(name)) : nullptr;
}

const Module_Info* TypeByNumber(int number) {
    const ModuleRegistry* registry = ModuleRegistry::Current();
    return registry != nullptr ? registry->EntryByNumber(number) : nullptr;
}

const Module_Info* TypeByKey(const std::string& key) {
    const ModuleRegistry* registry = ModuleRegistry::Current();
    return registry != nullptr ? registry->FindByKey(key) : nullptr;
}

std::unique_ptr<CDocOb> CreateModule(const Module_Info& type) {
    const ArchiveClass* documentClass = ClassRegistry::Find(type.documentClass);
    if (documentClass == nullptr) return nullptr;
    std::unique_ptr<PersistentObject> object = documentClass->CreateObject();
    auto* docOb = dynamic_cast<CDocOb*>(object.get());
    if (docOb == nullptr) return nullptr;
    // Ownership moves only after the cast has succeeded; until then the first pointer frees an
    // object that is not a document object. Nothing may throw between the release and the new
    // owner.
    object.release();
    std::unique_ptr<CDocOb> module(docOb);
    module->InitNew(type);
    return module;
}

std::unique_ptr<CDocOb> CreateModule(const std::string& typeName) {
    const Module_Info* type = TypeByName(typeName);
    return type != nullptr ? CreateModule(*type) : nullptr;
}
