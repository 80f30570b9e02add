#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// A patch carried inside the plug-in file itself, so that one file is the whole instrument.
/// The patch bytes are appended to the shared library, followed by a fixed trailer that names
/// them ("QV1", identifier 165), gives their size and a CRC-32. The dynamic loader ignores bytes
/// past the ELF image, so the library loads as before.
class PatchPayload {
public:
    enum class Status { Absent, Found, Damaged };

    struct Result {
        Status status = Status::Absent;
        std::vector<std::uint8_t> bytes;
    };

    static constexpr std::uint32_t kResourceId = 165;
    static constexpr std::size_t kTrailerSize = 24;
    /// Far above any real patch, low enough that a corrupt size field cannot exhaust memory.
    static constexpr std::uint64_t kMaxBytes = 1ull << 30;

    /// Looks for a payload at the end of the file.
    static Result Read(const std::string& libraryPath);
    /// The trailer that follows `patch` when it is appended to a library.
    static std::vector<std::uint8_t> Trailer(const std::vector<std::uint8_t>& patch);
};
