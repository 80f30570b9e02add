// Patch files that once went wrong: each must load or fail with an archive error, and a loaded
// one must store again or fail the same way, without crashing, leaking or undefined behaviour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/archive/ArchiveException.h"
#include "support/PatchBuilder.h"

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HostileInputs, LoadAndStoreWithoutHarm) {
    PatchBuilder registry;  // holds the module registry, as a plug-in does
    const std::filesystem::path folder = std::filesystem::path(QV_SOURCE_DIR) / "tests/document/model/inputs";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        try {
            auto document = LoadDocument(ReadAll(entry.path()));
            StoreDocument(*document);
        } catch (const ArchiveException& error) {
            SUCCEED() << entry.path().filename() << ": " << error.what();
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
