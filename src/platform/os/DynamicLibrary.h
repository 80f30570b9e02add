#pragma once
#include <string>

/// A shared library opened with the dynamic loader and closed when the object goes away.
/// Hosted plug-ins, external modules and the command-line host all load libraries this way.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    explicit DynamicLibrary(const std::string& path);
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    /// The loader's reason when loading failed.
    const std::string& Error() const { return error_; }
    /// Address of an exported symbol, or null.
    void* Symbol(const char* name) const;
    /// Address of a symbol the library defines itself, or null: a symbol the loader finds in
    /// another object (a dependency, or the program itself) is not the library's.
    void* OwnSymbol(const char* name) const;

private:
    void Close();
    void* handle_ = nullptr;
    std::string error_;
};
