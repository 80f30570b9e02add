#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/imbedded_file.h"
#include "document/registry/FileType.h"
#include "document/registry/Module_Info.h"

/// The process-wide list of module types. Every plug-in instance in a process shares one: the
/// first instance's start-up creates it, the last instance's shutdown destroys it, so a host
/// that loads several instances pays for it once and never sees it vanish under a live one.
/// Beside the types it keeps what all instances share about data files: the data folder, the
/// file types and the plug-in libraries written out from patches.
class ModuleRegistry {
public:
    /// Lets a temporary unit of the type append its plug descriptions to the type. Only the
    /// engine knows units, so it installs this; the registry calls it for every type that has
    /// a unit factory when it is filled.
    using UnitPlugLister = void (*)(Module_Info& type);
    /// Binds the engine units of the module families to their types (BindUnit). Only the
    /// module library knows its units, so it installs this.
    using UnitCatalogue = void (*)(ModuleRegistry& registry);
    /// Makes the module type of an external module library, numbered `number`. Only the module
    /// library knows the units such a type builds, so its catalogue installs this.
    using LibraryTypeMaker = std::unique_ptr<Module_Info> (*)(const std::string& path, int number);

    /// Takes a hold on the registry, creating and filling it when this is the first hold.
    static ModuleRegistry& Acquire();
    /// Gives a hold back; the registry is destroyed with the last one.
    static void Release();
    /// The number of holds (for diagnostics and tests).
    static int HoldCount();
    /// The shared registry, or null while nothing holds it.
    static ModuleRegistry* Current();
    /// Sets the lister that registries created from now on use.
    static void SetUnitPlugLister(UnitPlugLister lister);
    /// Sets the catalogue that registries created from now on use.
    static void SetUnitCatalogue(UnitCatalogue catalogue);

    /// The folder a plug-in library keeps its data files in: beside the library, named after
    /// the library's file name without its last extension ("/vst/Synth.so" gives "/vst/Synth/").
    /// An empty library path gives an empty folder rather than the file system's root.
    static std::string DataFolderOf(const std::string& libraryPath);

    /// Fills the built-in types, gives them their units and plugs, and points every file
    /// type's directories at the data folder.
    explicit ModuleRegistry(const std::string& dataFolder, UnitCatalogue catalogue = nullptr,
                            UnitPlugLister lister = nullptr);

    /// Gives built-in type `number` the unit that plays it. Throws std::logic_error when the
    /// type is not named `name` or already has a unit: a family bound the wrong number.
    void BindUnit(int number, std::string_view name, ug_base* (*factory)());
    /// Sets how this registry makes the types of external module libraries.
    void SetLibraryTypeMaker(LibraryTypeMaker maker) { libraryTypeMaker_ = maker; }
    /// Appends the module type of the external module library at `path` after the types there
    /// are; nothing when no maker is set. Not while engines use the registry.
    void AddLibraryType(const std::string& path);
    /// Reloads the library of `type`, one of this registry's types. Not while engines use it.
    void ReloadLibrary(const Module_Info& type);

    const std::vector<std::unique_ptr<Module_Info>>& Types() const { return types_; }
    /// Number of the last type whose display name is exactly `name`, or -1.
    int FindNumberByName(const std::string& name) const;
    /// The last type whose key is exactly `key`, or null.
    const Module_Info* FindByKey(const std::string& key) const;
    /// The type with this number, or null when the number is out of range.
    const Module_Info* EntryByNumber(int number) const;

    const std::string& DataFolder() const { return dataFolder_; }
    /// Points the data folder, and every file type's folders, at `folder` (with its trailing
    /// separator). Not while engines use the registry: tests move it to a folder of their own.
    void SetDataFolder(const std::string& folder);
    /// The file type of an extension (without dot); an unknown extension answers the first,
    /// catch-all type.
    const FileType& FileTypeFor(const std::string& extension) const;
    /// Where a module finds the data file a patch names: the default extension is added to a
    /// name without one, and a relative name is looked for in its file type's default folder.
    /// Answers an empty path for a relative name that climbs out with "..".
    std::string ResolveDataFileName(const std::string& name, const std::string& defaultExtension) const;
    /// The bytes of the data file a patch names, read whole: the file ResolveDataFileName gives,
    /// else the file the patch carries whose file-name part equals that path's file-name part.
    /// Answers nullopt when neither exists (or the name climbs out of its folder).
    std::optional<std::vector<unsigned char>> ReadDataFile(const std::string& name,
                                                           const std::string& defaultExtension) const;

    /// Takes over the files a patch carries. Only the first patch of the process that carries
    /// any is heard: later lists are dropped, so a second instance of the same patch writes and
    /// registers nothing. Libraries (names ending in "qvp", "dll" or ".so") are written out
    /// (see EmbeddedFileWriter) and registered by the path written; the other files stay in
    /// memory for ReadDataFile. A library that cannot be written is reported and left out.
    void RegisterEmbeddedFiles(std::vector<std::unique_ptr<imbedded_file>> files);
    /// Full paths of the external module libraries ("qvp") written out from patches, in the
    /// order the patch carried them: each became a module type appended after the built-in ones.
    std::vector<std::string> ExternalModuleLibraries() const;

    /// Full paths of the hosted plug-in libraries written out from patches.
    const std::vector<std::string>& PluginLibraries() const { return pluginLibraries_; }
    void AddPluginLibrary(const std::string& path) { pluginLibraries_.push_back(path); }

private:
    std::string dataFolder_;
    std::vector<std::unique_ptr<Module_Info>> types_;
    std::vector<FileType> fileTypes_;
    std::vector<std::string> pluginLibraries_;
    LibraryTypeMaker libraryTypeMaker_ = nullptr;

    /// Guards what RegisterEmbeddedFiles changes: instances start on the user-interface thread
    /// while modules of others may be reading data files on their own threads.
    mutable std::mutex embeddedMutex_;
    bool tookEmbeddedFiles_ = false;
    std::vector<std::unique_ptr<imbedded_file>> embeddedFiles_;
    std::vector<std::string> externalModuleLibraries_;
};
