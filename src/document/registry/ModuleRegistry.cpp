/*
 * Keeps one module registry per process behind a count of holds, and answers lookups of types and
 * data files from it. Construction fills the built-in types, lets the catalogue bind units to
 * them, then lets the lister add plug descriptions. A patch's embedded files arrive later:
 * libraries go through EmbeddedFileWriter and are registered by path, the rest stay in memory as a
 * fallback for ReadDataFile. Two locks are at work: one for the shared instance and its hooks, one
 * inside the registry for embedded files.
 */
#include "document/registry/ModuleRegistry.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "document/registry/BuiltInModuleTypes.h"
#include "document/registry/EmbeddedFileWriter.h"
#include "platform/os/Files.h"
#include "platform/os/LibraryPath.h"

namespace {
// Guards the four variables below, but not the contents of the registry that Acquire and Current
// hand out.
std::mutex registryMutex;
std::unique_ptr<ModuleRegistry> registryInstance;
int registryHolds = 0;
ModuleRegistry::UnitPlugLister unitPlugLister = nullptr;
ModuleRegistry::UnitCatalogue unitCatalogue = nullptr;

// True when a '/'-separated path has a ".." component.
bool ClimbsUp(const std::string& path) {
    std::string::size_type start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        // Whole components are compared, so "a/../b" is caught while "a..b" passes.
        if (path.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

/// Far above any real sample bank or wave file, low enough that a damaged disk entry cannot
/// make us allocate without limit.
constexpr std::uint64_t kMaxDataFileBytes = 1ull << 31;

enum class Library { None, ExternalModules, Plugin };

/// What a carried file is, told by the end of its name as the patch gives it.
Library LibraryKindOf(const std::string& path) {
    const auto endsWith = [&](const char* tail) {
        const std::string_view t(tail);
        return path.size() >= t.size() && path.compare(path.size() - t.size(), t.size(), t) == 0;
    };
    if (endsWith("qvp")) return Library::ExternalModules;
    if (endsWith("dll") || endsWith(".so")) return Library::Plugin;
    return Library::None;
}

}  // namespace

ModuleRegistry& ModuleRegistry::Acquire() {
    std::lock_guard lock(registryMutex);
    // The registry is built with the lock held, and std::mutex is not recursive. The catalogue and
    // the lister must therefore not call the static functions that lock it, such as Acquire or
    // Current.
    if (registryHolds++ == 0) {
        registryInstance = std::make_unique<ModuleRegistry>(DataFolderOf(OwnLibraryPath()), unitCatalogue, unitPlugLister);
    }
    return *registryInstance;
}

void ModuleRegistry::Release() {
    std::lock_guard lock(registryMutex);
    // The test for a positive count keeps a surplus Release from driving it below zero, which
    // would make the next Acquire skip the creation.
    if (registryHolds > 0 && --registryHolds == 0) registryInstance.reset();
}

int ModuleRegistry::HoldCount() {
    std::lock_guard lock(registryMutex);
    return registryHolds;
}

ModuleRegistry* ModuleRegistry::Current() {
    std::lock_guard lock(registryMutex);
    return registryInstance.get();
}

void ModuleRegistry::SetUnitPlugLister(UnitPlugLister lister) {
    std::lock_guard lock(registryMutex);
    unitPlugLister = lister;
}

void ModuleRegistry::SetUnitCatalogue(UnitCatalogue catalogue) {
    std::lock_guard lock(registryMutex);
    unitCatalogue = catalogue;
}

std::string ModuleRegistry::DataFolderOf(const std::string& libraryPath) {
    if (libraryPath.empty()) return {};
    return WithoutExtension(libraryPath) + "/";
}

ModuleRegistry::ModuleRegistry(const std::string& dataFolder, UnitCatalogue catalogue, UnitPlugLister lister)
    : dataFolder_(dataFolder), types_(BuiltInModuleTypes()) {
    // The catalogue must run before the lister, because the loop below passes over types that have
    // no unit factory yet.
    if (catalogue != nullptr) catalogue(*this);
    if (lister != nullptr) {
        for (const auto& type : types_) {
            if (type->unitFactory != nullptr) lister(*type);
        }
    }
    // The entry with the empty extension has to stay first: FileTypeFor answers the front of this
    // list for an extension it does not know.
    const std::pair<const char*, const char*> kinds[] = {
        {"", "default"},
        {"wav", "Wave Files"},
        {"qv1", "Quorvel Files"},
        {"mid", "MIDI Files"},
        {"sf2", "SoundFont Files"},
        {"dll", "Plugin"},
        {"fxb", "VST Bank"},
        {"fxp", "VST Inst"},
        {"bmp", "Image Files"},
        {"*", "Embeddable Files"},
    };
    for (const auto& [extension, description] : kinds) {
        fileTypes_.push_back({extension, description, "", ""});
    }
    // Runs after the file types are in place, since it sets the directories of those already
    // listed.
    SetDataFolder(dataFolder);
}

void ModuleRegistry::SetDataFolder(const std::string& folder) {
    dataFolder_ = folder;
    for (FileType& type : fileTypes_) type.defaultDirectory = type.lastUsedDirectory = folder;
}

void ModuleRegistry::BindUnit(int number, std::string_view name, ug_base* (*factory)()) {
    Module_Info* type = number >= 0 && number < static_cast<int>(types_.size()) ? types_[static_cast<std::size_t>(number)].get()
                                                                                 : nullptr;
    // The stored name is compared, not DisplayName, which may come from the string table instead.
    // A number out of range ends in the same exception as a wrong name.
    if (type == nullptr || type->name != name || type->unitFactory != nullptr) {
        throw std::logic_error("built-in type " + std::to_string(number) + " is not a unit-less \"" + std::string(name) + "\"");
    }
    type->unitFactory = factory;
}

void ModuleRegistry::AddLibraryType(const std::string& path) {
    if (libraryTypeMaker_ == nullptr) return;
    // The size before the append becomes the new type's number, so number and position agree, as
    // EntryByNumber requires. When the maker answers null, nothing is appended and the number
    // stays free.
    if (auto type = libraryTypeMaker_(path, static_cast<int>(types_.size()))) types_.push_back(std::move(type));
}

void ModuleRegistry::ReloadLibrary(const Module_Info& type) {
    // Callers hold only const types, so the entry is found again by address to reach it as a
    // mutable one. A type from elsewhere is ignored.
    const auto found = std::find_if(types_.begin(), types_.end(), [&](const auto& entry) { return entry.get() == &type; });
    if (found != types_.end()) (*found)->ReloadLibrary();
}

int ModuleRegistry::FindNumberByName(const std::string& name) const {
    // Searching from the back lets a library type, appended after the built-in ones, win over an
    // earlier type of the same name.
    const auto found = std::find_if(types_.rbegin(), types_.rend(),
                                    [&](const auto& type) { return type->DisplayName() == name; });
    return found != types_.rend() ? (*found)->number : -1;
}

const Module_Info* ModuleRegistry::FindByKey(const std::string& key) const {
    const auto found = std::find_if(types_.rbegin(), types_.rend(),
                                    [&](const auto& type) { return type->Key() == key; });
    return found != types_.rend() ? found->get() : nullptr;
}

const Module_Info* ModuleRegistry::EntryByNumber(int number) const {
    if (number < 0 || static_cast<std::size_t>(number) >= types_.size()) return nullptr;
    return types_[static_cast<std::size_t>(number)].get();
}

const FileType& ModuleRegistry::FileTypeFor(const std::string& extension) const {
    const auto found = std::find_if(fileTypes_.begin(), fileTypes_.end(),
                                    [&](const FileType& type) { return type.extension == extension; });
    return found != fileTypes_.end() ? *found : fileTypes_.front();
}

std::string ModuleRegistry::ResolveDataFileName(const std::string& name, const std::string& defaultExtension) const {
    // Patches written elsewhere separate folders with '\'.
    std::string path = name;
    // This comes before both checks below, so "..\x" is recognised as climbing and a leading '\'
    // makes the name absolute.
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool absolute = !path.empty() && path.front() == '/';
    // A relative name is the patch's way of naming a file in our data folder. Letting it climb
    // with ".." would let any patch a user opens read files elsewhere, or overwrite them
    // through the modules that write files.
    if (!absolute && ClimbsUp(path)) return {};

    // The extension is looked for in the file name only: a dot in a folder name is no extension.
    const std::string fileName = FileNameOf(path);
    const auto dot = fileName.rfind('.');
    std::string extension = defaultExtension;
    // With default "sf2", "Bank" becomes "Bank.sf2" and is looked for in that type's folder. A
    // name ending in a dot, such as "Bank.", has an empty extension, gets nothing added and uses
    // the first file type.
    if (dot != std::string::npos) {
        extension = fileName.substr(dot + 1);
    } else if (!defaultExtension.empty()) {
        path += "." + defaultExtension;
    }
    return absolute ? path : FileTypeFor(extension).defaultDirectory + path;
}

std::optional<std::vector<unsigned char>> ModuleRegistry::ReadDataFile(const std::string& name,
                                                                       const std::string& defaultExtension) const {
    const std::string path = ResolveDataFileName(name, defaultExtension);
    if (path.empty()) return std::nullopt;
    // A file on disk takes precedence over an embedded one. If it is too large or the read fails,
    // the search goes on to the embedded files instead of giving up.
    if (FileReadable(path)) {
        const auto size = FileSize(path);
        if (size && *size <= kMaxDataFileBytes) {
            if (auto bytes = ReadFileRange(path, 0, static_cast<std::size_t>(*size))) return bytes;
        }
    }
    const std::string fileName = FileNameOf(path);
    // An embedded file's own FileName can be empty too, so an empty name must not reach the
    // comparison below.
    if (fileName.empty()) return std::nullopt;
    // Taken only now, so that slow disk reads do not hold up other threads. The bytes are copied
    // into the result while the lock is held.
    std::lock_guard lock(embeddedMutex_);
    for (const auto& file : embeddedFiles_) {
        if (file->FileName() == fileName) return file->contents;
    }
    return std::nullopt;
}

void ModuleRegistry::RegisterEmbeddedFiles(std::vector<std::unique_ptr<imbedded_file>> files) {
    std::lock_guard lock(embeddedMutex_);
    // An empty list returns before the flag is set, so a patch without files does not use up the
    // single turn.
    if (files.empty() || tookEmbeddedFiles_) return;
    tookEmbeddedFiles_ = true;
    // The lock stays held through writing and registering. The library type maker runs under it as
    // well, and so must not call ReadDataFile or ExternalModuleLibraries on this registry.
    const EmbeddedFileWriter writer(dataFolder_);
    for (auto& file : files) {
        const Library kind = LibraryKindOf(file->path);
        if (kind == Library::None) {
            embeddedFiles_.push_back(std::move(file));
            continue;
        }
        const std::string written = writer.WriteOut(*file);
        // WriteOut has already shown the message, and the remaining files still get their turn.
        if (written.empty()) continue;
        if (kind == Library::ExternalModules) {
            externalModuleLibraries_.push_back(written);
            AddLibraryType(written);
        } else {
            AddPluginLibrary(written);
        }
    }
}

std::vector<std::string> ModuleRegistry::ExternalModuleLibraries() const {
    // Returns a copy made under the lock, so the caller can go through it without holding
    // anything.
    std::lock_guard lock(embeddedMutex_);
    return externalModuleLibraries_;
}
