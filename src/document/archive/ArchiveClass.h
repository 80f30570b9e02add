#pragma once
// The run-time description of a persistent class, by which a load turns a stored class name back
// into an object. Define one as a static member in the class's own source file; constructing it
// registers the class in ClassRegistry under its name for as long as it lives:
//     const ArchiveClass CContainerLike::archiveClass =
//         ArchiveClass::Of<CContainerLike, CUGLike>("CContainerLike", 95, SchemaPolicy::Versionable);

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "document/archive/PersistentObject.h"

// Whether an archive accepts a stored schema number other than the class's current one.
enum class SchemaPolicy {
    Fixed,        // any other schema is a bad-schema error
    Versionable,  // the stored schema is remembered and the body reads it through ObjectSchema()
};

// Describes one persistent class: the name that selects it in a stream, its schema, its base
// (for required-class checks) and how to create an empty object of it. Loading needs all four to
// turn a class tag back into an object without knowing the class at compile time.
class ArchiveClass {
public:
    using Factory = std::unique_ptr<PersistentObject> (*)();

    // Longer names cannot be read back: the stream refuses name lengths of 64 or more.
    static constexpr size_t MaxNameLength = 63;

    // The base is taken from Base::archiveClass, so the class chain the archive checks always
    // matches the C++ inheritance and a required-class check makes the downcast safe.
    template <class T, class Base = PersistentObject>
    static ArchiveClass Of(std::string_view name, uint16_t schema,
                           SchemaPolicy policy = SchemaPolicy::Fixed) {
        static_assert(std::derived_from<T, Base> && std::derived_from<Base, PersistentObject>);
        const ArchiveClass* base = nullptr;
        if constexpr (!std::is_same_v<Base, PersistentObject>) {
            base = &Base::archiveClass;
        }
        return ArchiveClass(name, schema, policy, base,
                            []() -> std::unique_ptr<PersistentObject> { return std::make_unique<T>(); });
    }

    ArchiveClass(std::string_view name, uint16_t schema, SchemaPolicy policy, const ArchiveClass* base,
                 Factory factory);
    ~ArchiveClass();
    ArchiveClass(const ArchiveClass&) = delete;
    ArchiveClass& operator=(const ArchiveClass&) = delete;

    const std::string& Name() const { return name_; }
    uint16_t Schema() const { return schema_; }
    bool IsVersionable() const { return policy_ == SchemaPolicy::Versionable; }
    const ArchiveClass* Base() const { return base_; }

    bool IsDerivedFrom(const ArchiveClass& other) const;
    std::unique_ptr<PersistentObject> CreateObject() const { return factory_(); }

private:
    std::string name_;
    uint16_t schema_;
    SchemaPolicy policy_;
    const ArchiveClass* base_;
    Factory factory_;
};
