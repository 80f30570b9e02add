/*
 * Stores a file in the archive as its path, a signed byte count and the raw bytes, and reduces the
 * stored path to a bare file name.
 */
#include "document/model/imbedded_file.h"

#include "platform/os/LibraryPath.h"

const ArchiveClass imbedded_file::archiveClass = ArchiveClass::Of<imbedded_file>("imbedded_file", 1);

void imbedded_file::Serialize(Archive& ar) {
    ar.Io(path);
    if (ar.IsLoading()) {
        const int32_t size = ar.ReadInt();
        // Checked before the cast below, which would turn -1 into an enormous block size.
        if (size < 0) throw ArchiveException(ArchiveError::Generic, "embedded file with a negative size");
        contents = ar.ReadBlock(static_cast<std::size_t>(size));
    } else {
        ar.WriteInt(static_cast<int32_t>(contents.size()));
        ar.WriteRaw(contents.data(), contents.size());
    }
}

std::string imbedded_file::FileName() const {
    std::string name = FileNameOf(path);
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return {};
    return name;
}
