/*
 * Finds the file this code was loaded from, by asking the loader about the address of one of its
 * own functions, and splits paths at the last separator.
 */
#include "platform/os/LibraryPath.h"

#include <dlfcn.h>

std::string OwnLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&OwnLibraryPath), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return info.dli_fname;
}

static std::string::size_type LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

std::string FolderOf(const std::string& path) {
    const auto slash = LastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& path) {
    const std::string name = FileNameOf(path);
    const auto dot = name.rfind('.');
    // For "/a.b/kit.so" the sizes are 11 and 6 and the dot is at 3, so 8 characters remain:
    // "/a.b/kit".
    return dot == std::string::npos ? path : path.substr(0, path.size() - name.size() + dot);
}
