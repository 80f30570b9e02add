/*
 * Moves patches between disk, byte vectors and documents. ReadPatchBytes asks PatchPayload for
 * bytes carried inside the file and otherwise takes the file whole; LoadPatch turns such bytes
 * into a document, and StorePatch turns a document back into bytes. A file that cannot be read or
 * written, or is too large, ends in std::runtime_error.
 */
#include "tool/PatchFile.h"

#include <stdexcept>

#include "document/archive/Archive.h"
#include "platform/os/Files.h"
#include "shell/PatchPayload.h"

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    const std::optional<std::uint64_t> size = FileSize(path);
    if (!size) throw std::runtime_error("cannot read " + path);
    // Checked before the read, so an oversized file is refused without its contents being loaded.
    if (*size > PatchPayload::kMaxBytes) throw std::runtime_error(path + " is too large for a patch or plug-in");
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileRange(path, 0, static_cast<std::size_t>(*size));
    if (!bytes) throw std::runtime_error("cannot read " + path);
    return std::move(*bytes);
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!WriteFileBytes(path, bytes)) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadPatchBytes(const std::string& path) {
    PatchPayload::Result payload = PatchPayload::Read(path);
    switch (payload.status) {
        case PatchPayload::Status::Found: return std::move(payload.bytes);
        case PatchPayload::Status::Damaged: throw std::runtime_error("the patch carried inside " + path + " is damaged");
        // Leaves the switch for the whole-file read below; a damaged payload throws instead, so it
        // never gets that far.
        case PatchPayload::Status::Absent: break;
    }
    return ReadWholeFile(path);
}

std::unique_ptr<CQuorvelDocVST> LoadPatch(const std::vector<std::uint8_t>& bytes, bool registerLibraries) {
    auto document = std::make_unique<CQuorvelDocVST>();
    Archive ar = Archive::OpenForLoading(bytes.data(), bytes.size());
    if (!document->Serialize(ar, false, registerLibraries)) throw std::runtime_error("the patch was not loaded");
    return document;
}

std::vector<std::uint8_t> StorePatch(CQuorvelDocBase& document) {
    Archive ar = Archive::OpenForStoring();
    document.Serialize(ar, false);
    return ar.TakeBytes();
}
