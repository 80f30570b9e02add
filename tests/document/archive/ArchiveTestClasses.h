#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/archive/Archive.h"

// A tree node carrying what document objects carry: a string, a non-owning link and owned
// children. Stored body: name (string), link (object reference), children (object list).
class TestArchiveNode : public PersistentObject {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    std::string name;
    TestArchiveNode* link = nullptr;
    std::vector<std::unique_ptr<TestArchiveNode>> children;
};

// Derived class without a body of its own, for required-class checks through inheritance.
class TestArchiveLeaf : public TestArchiveNode {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
};

// Versionable class with schema 95 that records the schema its body was read with.
class TestArchiveVersioned : public PersistentObject {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    int32_t value = 0;
    uint32_t schemaRead = 0;
};

// Unrelated class with an empty body.
class TestArchiveOther : public PersistentObject {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
};

// A node whose body is one owned object that it destroys at once, as a reader does that converts
// an old object into a new one.
class TestArchiveDropper : public TestArchiveNode {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;
};
