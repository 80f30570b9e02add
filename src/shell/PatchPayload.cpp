/*
 * Recognises, checks and extracts a patch appended to a library file, and builds the trailer that
 * marks one. Reading works backwards from the end of the file: trailer first, then the size it
 * states, then the patch bytes and their checksum. Trailer and Read must agree on each field's
 * offset and byte order.
 */
#include "shell/PatchPayload.h"

#include <array>
#include <cstring>

#include "platform/os/Files.h"

namespace {

constexpr char kStartMagic[4] = {'Q', 'V', '1', '\0'};
constexpr char kEndMagic[4] = {'Q', 'V', 'P', 'L'};

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Works out eight bit steps for each byte value in advance, so the loop below needs
            // one lookup per byte.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (auto b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t GetLittleEndian(const std::uint8_t* in, int bytes) {
    std::uint64_t value = 0;
    // Starts at the highest byte: 01 02 gives 0x0201.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

}  // namespace

// Trailer layout: "QV1\0", identifier (4 bytes), payload size (8), CRC-32 (4), "QVPL".
std::vector<std::uint8_t> PatchPayload::Trailer(const std::vector<std::uint8_t>& patch) {
    std::vector<std::uint8_t> trailer(kStartMagic, kStartMagic + 4);
    PutLittleEndian(trailer, kResourceId, 4);
    PutLittleEndian(trailer, patch.size(), 8);
    PutLittleEndian(trailer, Crc32(patch), 4);
    trailer.insert(trailer.end(), kEndMagic, kEndMagic + 4);
    return trailer;
}

PatchPayload::Result PatchPayload::Read(const std::string& libraryPath) {
    Result result;
    const auto fileSize = FileSize(libraryPath);
    if (!fileSize || *fileSize < kTrailerSize) return result;
    const auto trailer = ReadFileRange(libraryPath, *fileSize - kTrailerSize, kTrailerSize);
    if (!trailer || std::memcmp(trailer->data(), kStartMagic, 4) != 0 ||
        std::memcmp(trailer->data() + 20, kEndMagic, 4) != 0 ||
        GetLittleEndian(trailer->data() + 4, 4) != kResourceId) {
        return result;
    }
    // The markers match from here on, so a failure now means a damaged payload, not an absent one.
    result.status = Status::Damaged;
    const std::uint64_t size = GetLittleEndian(trailer->data() + 8, 8);
    // Checked before the subtraction below, which would otherwise wrap round. In a file of 1000
    // bytes with a size of 200, the patch starts at 1000 - 24 - 200 = 776.
    if (size > kMaxBytes || size > *fileSize - kTrailerSize) return result;
    auto bytes = ReadFileRange(libraryPath, *fileSize - kTrailerSize - size, static_cast<std::size_t>(size));
    if (!bytes || Crc32(*bytes) != GetLittleEndian(trailer->data() + 16, 4)) return result;
    result.status = Status::Found;
    result.bytes = std::move(*bytes);
    return result;
}
