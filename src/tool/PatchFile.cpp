#include "tool/PatchFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "document/archive/Archive.h"
#include "shell/PatchPayload.h"

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) throw std::runtime_error("cannot read " + path);
    if (size > PatchPayload::kMaxBytes) throw std::runtime_error(path + " is too large for a patch or plug-in");
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadPatchBytes(const std::string& path) {
    PatchPayload::Result payload = PatchPayload::Read(path);
    switch (payload.status) {
        case PatchPayload::Status::Found: return std::move(payload.bytes);
        case PatchPayload::Status::Damaged: throw std::runtime_error("the patch carried inside " + path + " is damaged");
        case PatchPayload::Status::Absent: break;
    }
    return ReadWholeFile(path);
}

std::unique_ptr<CQuorvelDocVST> LoadPatch(const std::vector<std::uint8_t>& bytes) {
    auto document = std::make_unique<CQuorvelDocVST>();
    Archive ar = Archive::OpenForLoading(bytes.data(), bytes.size());
    if (!document->Serialize(ar, false)) throw std::runtime_error("the patch was not loaded");
    return document;
}

std::vector<std::uint8_t> StorePatch(CQuorvelDocBase& document) {
    Archive ar = Archive::OpenForStoring();
    document.Serialize(ar, false);
    return ar.TakeBytes();
}
