/*
 * Checks that a patch appended to a library file is read back only when the trailer behind it is
 * recognised and agrees with the file. The test joins library bytes, patch and trailer, varies
 * that image in memory and writes each variant to a fresh folder for PatchPayload::Read. An
 * unrecognised trailer means Absent, a recognised one that contradicts the file means Damaged.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "platform/os/Files.h"
#include "shell/PatchPayload.h"

namespace {

std::vector<std::uint8_t> LibraryBytes() { return std::vector<std::uint8_t>(100, 0x7F); }

std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PatchPayload, IsFoundOnlyBehindAnIntactTrailer) {
    const std::vector<std::uint8_t> patch = {1, 2, 3, 4, 5};
    const auto intact = Joined(LibraryBytes(), Joined(patch, PatchPayload::Trailer(patch)));

    // The distance counts from 1 for the last byte, so kTrailerSize + 1 hits the end of the patch
    // and turns its 5 into 4.
    auto corruptAt = [&](std::size_t fromEnd) {
        auto bytes = intact;
        bytes[bytes.size() - fromEnd] ^= 0x01;
        return bytes;
    };
    auto withSize = [&](std::uint64_t size) {
        auto bytes = intact;
        // The size starts 16 bytes before the end, lowest byte first: 1000 becomes E8 03 and six
        // zeros.
        for (int i = 0; i < 8; ++i) bytes[bytes.size() - 16 + i] = static_cast<std::uint8_t>(size >> (8 * i));
        return bytes;
    };

    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        PatchPayload::Status expected;
    } cases[] = {
        {"intact", intact, PatchPayload::Status::Found},
        {"no trailer", LibraryBytes(), PatchPayload::Status::Absent},
        {"shorter than a trailer", {1, 2, 3}, PatchPayload::Status::Absent},
        {"other identifier", corruptAt(20), PatchPayload::Status::Absent},
        {"patch byte changed", corruptAt(PatchPayload::kTrailerSize + 1), PatchPayload::Status::Damaged},
        {"size beyond the file", withSize(1000), PatchPayload::Status::Damaged},
        {"absurd size", withSize(~0ull), PatchPayload::Status::Damaged},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        ASSERT_TRUE(WriteFileBytes(folder.File("lib.so"), c.file));
        const auto result = PatchPayload::Read(folder.File("lib.so"));
        EXPECT_EQ(result.status, c.expected) << c.what;
        if (c.expected == PatchPayload::Status::Found) {
            EXPECT_EQ(result.bytes, patch);
        }
    }
}

}  // namespace
