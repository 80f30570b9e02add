#pragma once
// The module type of an external module library.

#include <cstdint>
#include <memory>
#include <string>

#include "document/registry/Module_Info.h"
#include "quorvel/module.h"

class DynamicLibrary;
class ug_plugin;

/// The module type of an external module library carried by a patch. It loads the library,
/// asks one instance of the library's module for the type's name, identifier, description, unit
/// flags and plugs, and then makes a unit, with an instance of its own, whenever the engine
/// needs one. Its key in patches is the library's identifier.
///
/// A library that cannot be loaded, or gives no instance, leaves a type that builds no units and
/// shows placeholder plugs, so a patch that uses it still opens.
class Module_Info_Plugin : public Module_Info {
public:
    /// Loads and queries the library at `path` as registry type `number`; a failure is shown.
    Module_Info_Plugin(const std::string& path, int number);
    /// The registry's maker for library types.
    static std::unique_ptr<Module_Info> Make(const std::string& path, int number);

    bool MakesUnits() const override { return entry_ != nullptr; }
    ug_base* CreateUnit() const override;
    /// A unit with a new instance of the library's module, or null when there is none.
    ug_plugin* CreateInstance() const;
    /// Frees the library, loads the file again and asks it again, so a library rebuilt in
    /// place is taken up; a file that no longer loads leaves the type as one whose library
    /// failed. Units still alive keep the old library loaded, and the loader then gives it
    /// back unchanged.
    void ReloadLibrary() override;

    const std::string& LibraryPath() const noexcept { return path_; }
    /// The unit flags the library reported.
    std::uint32_t UnitFlags() const noexcept { return unitFlags_; }

private:
    void LoadLibraryFile();
    void QueryModule();

    std::string path_;
    /// Shared with every unit of the type: the library stays loaded until the last of them goes.
    std::shared_ptr<DynamicLibrary> library_;
    QvpEntry entry_ = nullptr;
    std::uint32_t unitFlags_ = 0;
};
