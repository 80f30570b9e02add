#pragma once
#include <vector>

#include "document/archive/Archive.h"
#include "document/model/MenuCommands.h"
#include "document/parameters/HasParameters.h"
#include "document/parameters/Notifier.h"

struct Module_Info;
class CContainer;
class DocumentHost;

/// Base of every object of a patch document: modules, connections and panel objects. It knows
/// the registry entry of its type, which is how a patch file refers to module types.
class CDocOb : public PersistentObject, public virtual Notifier, public HasParameters {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    /// Makes this a new object of the given type (what creating a module from the registry
    /// does after construction).
    virtual void InitNew(const Module_Info& type) { moduleType = &type; }
    /// Runs once the whole patch has been read.
    virtual void AfterLoad() {}
    /// Takes its turn in an idle pass of the application, for an object that asked for one;
    /// answers whether it wants the next pass too.
    virtual bool OnIdle() { return false; }
    /// Runs menu command `id` of the object as shown in view mode `viewMode`; an object
    /// without that command ignores it.
    virtual void OnCommand(int id, int viewMode) {}
    /// The menu commands the object offers, for its context menu.
    virtual void AddMenuItems(std::vector<MenuEntry>& entries) const {}
    /// The application that runs this object's document, or null.
    DocumentHost* FindDocumentHost() const;

    /// The object's parameters: none for a plain document object.
    std::unique_ptr<it_parameter> Parameters() override;

    const Module_Info* moduleType = nullptr;
    bool selected = false;
    /// The container that holds this object, or null for the root.
    CContainer* parent = nullptr;
};
