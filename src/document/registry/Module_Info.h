#pragma once
#include <string>
#include <vector>

#include "document/registry/InterfaceObject.h"

class ug_base;

/// Classification bits of a module type.
enum ModuleTypeFlags : int {
    MTF_CONTAINER = 0x1,           // set on "Container" only
    MTF_CONTAINER_BOUNDARY = 0x2,  // set on "Container" and "IO Mod"
    MTF_IO_MOD = 0x4,              // the in/out module of a container
    MTF_HIDDEN = 0x8,              // obsolete or internal: never offered for insertion, old files may hold it
    MTF_NOTE_SOURCE = 0x20,        // a container directly holding one is built as a voice container
    MTF_PANEL_MENU = 0x80,         // offered in the panel view's insert menu
    MTF_STRUCTURE_MENU = 0x100,    // offered in the structure view's insert menu
    MTF_MIDI_AUTOMATION = 0x400,
};

/// The key of the built-in "Plugin" type, which stands in for an external module whose library
/// is missing: its modules keep their plugs and build no unit.
inline constexpr const char* kMissingLibraryTypeKey = "BI113";

/// One module type. Patches name a type by its key (or, in old files, its number), so an
/// entry is what ties a stored module to the class that reads it, the engine unit that plays
/// it and the descriptions of its plugs.
struct Module_Info {
    virtual ~Module_Info() = default;

    /// Creates the type's engine unit; null for types that do no signal work.
    ug_base* (*unitFactory)() = nullptr;
    /// Persistent class name of the type's document object; the document layer creates the
    /// object by this name through the archive's class registry.
    std::string documentClass;
    int number = -1;
    int flags = 0;
    /// When nonzero, the display name is this resource string instead of `name`.
    int nameTextId = 0;
    /// When nonzero, the menu group is this resource string instead of `groupName`.
    int groupTextId = 0;
    std::vector<InterfaceObject> plugDescriptions;
    std::string groupName;
    std::string name;
    std::string helpText;
    /// External types bring their own key; built-in types leave this empty and are keyed by
    /// their number.
    std::string externalKey;

    /// The type's identity in patch files: the external key, else "BI" followed by the number.
    std::string Key() const;
    /// Whether the type builds engine units at all.
    virtual bool MakesUnits() const { return unitFactory != nullptr; }
    /// A new unit of the type, or null when none can be made now. Types that wrap a library
    /// make their units from it; built-in types use their factory.
    virtual ug_base* CreateUnit() const { return unitFactory != nullptr ? unitFactory() : nullptr; }
    /// Loads the library behind the type again and takes what it describes now; nothing for
    /// types without a library. No unit of the type may be alive.
    virtual void ReloadLibrary() {}
    std::string DisplayName() const;
    std::string MenuGroup() const;
};
