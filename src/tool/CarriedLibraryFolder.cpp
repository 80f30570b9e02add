/*
 * Makes the temporary folder and points the current module registry, if there is one, at it.
 */
#include "tool/CarriedLibraryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "document/registry/ModuleRegistry.h"

CarriedLibraryFolder::CarriedLibraryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so it needs a writable string.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder in " + pattern);
    path_ = pattern;
    if (ModuleRegistry* registry = ModuleRegistry::Current()) registry->SetDataFolder(path_ + "/");
}

CarriedLibraryFolder::~CarriedLibraryFolder() {
    // The error code keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
