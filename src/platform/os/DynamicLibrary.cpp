/*
 * Owns one loader handle: opening fills either the handle or the error text, lookups answer null
 * while no handle is held, and a move empties the source so that a single object closes the
 * library.
 */
#include "platform/os/DynamicLibrary.h"

#include <dlfcn.h>

#include <utility>

DynamicLibrary::DynamicLibrary(const std::string& path) {
    // RTLD_LOCAL keeps each library's symbols to itself, so two copies of the plug-in under
    // different names stay independent.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        // Reading dlerror also clears it, so the answer is kept rather than asked for twice.
        const char* reason = dlerror();
        error_ = reason != nullptr ? reason : "cannot load " + path;
    }
}

DynamicLibrary::~DynamicLibrary() { Close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

void* DynamicLibrary::Symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

void* DynamicLibrary::OwnSymbol(const char* name) const {
    void* symbol = Symbol(name);
    if (symbol == nullptr) return nullptr;
    Dl_info info{};
    void* definedIn = nullptr;
    void* ours = nullptr;
    // The lookup also searches the library's dependencies, so the link map of the object holding
    // the address must equal the handle's own; if either query fails, the symbol counts as absent.
    if (dladdr1(symbol, &info, &definedIn, RTLD_DL_LINKMAP) == 0 || dlinfo(handle_, RTLD_DI_LINKMAP, &ours) != 0) {
        return nullptr;
    }
    return definedIn == ours ? symbol : nullptr;
}

void DynamicLibrary::Close() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}
