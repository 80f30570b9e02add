#pragma once

// Persistent classes for the archive fuzz target and its seed generator: together they use every
// kind of value and reference the stream layer offers, so the fuzzer reaches all of its paths.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/archive/Archive.h"

// Owned children, a non-owning link and a non-owning list, strings and primitives.
class FuzzArchiveNode : public PersistentObject {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }

    void Serialize(Archive& ar) override {
        ar.Io(name);
        ar.Io(value);
        ar.Io(gain);
        ar.Io(enabled);
        ar.Io(bounds);
        ar.Io(tags);
        ar.Io(link);
        ar.Io(peers);
        ar.Io(children);
    }

    std::string name;
    int32_t value = 0;
    double gain = 0;
    bool enabled = false;
    ArchiveRect bounds;
    std::vector<std::string> tags;
    FuzzArchiveNode* link = nullptr;
    std::vector<FuzzArchiveNode*> peers;
    std::vector<std::unique_ptr<FuzzArchiveNode>> children;
};

// A versionable subclass whose body depends on the stored schema and the file version.
class FuzzArchiveLeaf : public FuzzArchiveNode {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }

    void Serialize(Archive& ar) override {
        FuzzArchiveNode::Serialize(ar);
        if (ar.ObjectSchema() >= 2) {
            ar.Io(offset);
        }
        if (ar.FileVersion() >= 50) {
            ar.Io(level);
        }
    }

    ArchivePoint offset;
    float level = 0;
};

// A sized raw block and an owned object of any class.
class FuzzArchiveBlob : public FuzzArchiveNode {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }

    void Serialize(Archive& ar) override {
        uint32_t size = static_cast<uint32_t>(data.size());
        ar.Io(size);
        if (ar.IsLoading()) {
            data = ar.ReadBlock(size);
        } else {
            ar.WriteRaw(data.data(), data.size());
        }
        ar.Io(any);
    }

    std::vector<uint8_t> data;
    std::unique_ptr<PersistentObject> any;
};

// Reads an owned object and destroys it, as a reader that converts old objects does.
class FuzzArchiveConverter : public FuzzArchiveNode {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }

    void Serialize(Archive& ar) override {
        if (ar.IsLoading()) {
            ar.ReadOwnedObject();
        } else {
            ar.WriteObject(nullptr);
        }
    }
};

inline const ArchiveClass FuzzArchiveNode::archiveClass = ArchiveClass::Of<FuzzArchiveNode>("FuzzArchiveNode", 1);
inline const ArchiveClass FuzzArchiveLeaf::archiveClass =
    ArchiveClass::Of<FuzzArchiveLeaf, FuzzArchiveNode>("FuzzArchiveLeaf", 2, SchemaPolicy::Versionable);
inline const ArchiveClass FuzzArchiveBlob::archiveClass =
    ArchiveClass::Of<FuzzArchiveBlob, FuzzArchiveNode>("FuzzArchiveBlob", 1);
inline const ArchiveClass FuzzArchiveConverter::archiveClass =
    ArchiveClass::Of<FuzzArchiveConverter, FuzzArchiveNode>("FuzzArchiveConverter", 1);
