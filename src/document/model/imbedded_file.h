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

    /// The name the file goes by on this machine: the file-name part of `path` (folders split on
    /// '/' and '\\'). Empty when that part cannot name a file inside a folder of ours ("", ".",
    /// "..", or a name with a NUL byte): the patch may come from anyone, and its names must never
    /// reach outside the folder they are written to.
    std::string FileName() const;

    std::string path;
    std::vector<std::uint8_t> contents;
};
