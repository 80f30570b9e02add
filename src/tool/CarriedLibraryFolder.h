#pragma once
#include <string>

/// A private temporary folder, made for one command, that the held module registry takes as its
/// data folder: the libraries a patch carries are written out and registered there, as the
/// plug-in does beside itself, so the command sees their modules with their real plugs. The
/// folder and what was written into it are removed when the object goes.
class CarriedLibraryFolder {
public:
    /// Throws std::runtime_error when no folder can be made.
    CarriedLibraryFolder();
    ~CarriedLibraryFolder();
    CarriedLibraryFolder(const CarriedLibraryFolder&) = delete;
    CarriedLibraryFolder& operator=(const CarriedLibraryFolder&) = delete;

private:
    std::string path_;
};
