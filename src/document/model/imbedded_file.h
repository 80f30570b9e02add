#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/archive/Archive.h"

/// A file carried inside a patch (a library, a wave or a SoundFont): the path it was taken from
/// and its contents.
class imbedded_file : public PersistentObject {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    std::string path;
    std::vector<std::uint8_t> contents;
};
