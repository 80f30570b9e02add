#pragma once
// The base of every object stored in patches. Declaring a persistent class takes two lines in its
// header and one in its source:
//     class TestNode : public PersistentObject {
//     public:
//         static const ArchiveClass archiveClass;
//         const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
//         void Serialize(Archive& ar) override;
//     };
//     const ArchiveClass TestNode::archiveClass = ArchiveClass::Of<TestNode>("TestNode", 1);

#include <cstdint>

class Archive;
class ArchiveClass;
class LoadedObjectTable;

// Base of every object that travels through an archive: the archive needs the class to write
// the tag, one serialisation entry for both directions, and a way to create an empty object
// of a class it finds by name when loading.
class PersistentObject {
public:
    PersistentObject() = default;
    // A copy is a new object that no archive has read; it must not inherit the load tracking.
    PersistentObject(const PersistentObject&) noexcept {}
    PersistentObject& operator=(const PersistentObject&) noexcept { return *this; }
    virtual ~PersistentObject();

    virtual const ArchiveClass& GetArchiveClass() const = 0;
    // The base has no body; classes that store nothing of their own need not override.
    virtual void Serialize(Archive& ar);

    bool IsKindOf(const ArchiveClass& cls) const;

private:
    // While a loading archive is alive it tracks the objects it created, so that one deleted by
    // its owner mid-load can no longer be answered for a back reference.
    friend class LoadedObjectTable;
    LoadedObjectTable* loadTable_ = nullptr;
    uint32_t loadIndex_ = 0;
};
