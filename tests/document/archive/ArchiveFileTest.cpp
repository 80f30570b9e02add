/*
 * Checks that an archive gives the same bytes in a file as in memory and that both load back to
 * the same content. One fixture stores an object tree, a raw block and a double, then verifies
 * them in that same order, so the two methods must change together. Its sizes are derived from
 * ArchiveStream::BufferSize and stay larger than the buffer if that constant changes. A separate
 * test covers opening a file that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/archive/Archive.h"
#include "document/archive/ArchiveTestClasses.h"
#include "document/archive/ArchiveTestSupport.h"

namespace {

// Large enough that values, strings and a raw block straddle many buffer boundaries, with a
// block bigger than the buffer.
struct Content {
    TestArchiveNode root;
    std::vector<uint8_t> block;

    // The extra 17 bytes keep the block from being a whole number of buffers, so a partly filled
    // one is left over.
    Content() : block(3 * ArchiveStream::BufferSize + 17) {
        for (size_t i = 0; i < block.size(); ++i) {
            // As 7 is odd, the values repeat only after 256 bytes: index 36 gives 252 and index 37
            // wraps to 3. Neighbouring bytes differ, so data shifted by one byte is noticed.
            block[i] = static_cast<uint8_t>(i * 7);
        }
        // Five characters longer than the buffer, so this string alone cannot fit into one.
        root.name = std::string(ArchiveStream::BufferSize + 5, 'n');
        for (int i = 0; i < 700; ++i) {
            root.children.push_back(std::make_unique<TestArchiveNode>());
            root.children.back()->name = "child " + std::to_string(i);
            // Links form a backward chain: child 0 points to the root, child 5 to child 4. The
            // pointers survive growth of the vector, which moves the unique_ptrs and not the
            // nodes.
            root.children.back()->link = i > 0 ? root.children[static_cast<size_t>(i - 1)].get() : &root;
        }
    }

    void Store(Archive& ar) {
        ar.WriteObject(&root);
        // The block's size is not written; loading knows it from its own `block`.
        ar.WriteRaw(block.data(), block.size());
        ar.WriteDouble(0.25);
    }

    void ExpectLoaded(Archive& ar) const {
        auto loaded = ar.ReadOwnedObject<TestArchiveNode>();
        ar.RequireAllClaimed();
        EXPECT_EQ(loaded->name, root.name);
        // Must stop here on a mismatch, since the loop indexes both lists with the same counter.
        ASSERT_EQ(loaded->children.size(), root.children.size());
        for (size_t i = 0; i < root.children.size(); ++i) {
            EXPECT_EQ(loaded->children[i]->name, root.children[i]->name);
            // Compares with the loaded neighbours, not the original ones: links have to be rebuilt
            // inside the new tree.
            EXPECT_EQ(loaded->children[i]->link, i > 0 ? loaded->children[i - 1].get() : loaded.get());
        }
        EXPECT_EQ(ar.ReadBlock(block.size()), block);
        EXPECT_EQ(ar.ReadDouble(), 0.25);
        // Nothing may be left over, which also shows that the reads above consumed exactly what
        // was stored.
        EXPECT_EQ(ar.BytesRemaining(), 0u);
    }
};

TEST(ArchiveFiles, FileAndMemoryHoldTheSameBytesAndReadBack) {
    Content content;
    const Bytes memory = StoreToMemory([&](Archive& ar) { content.Store(ar); });

    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "archive_roundtrip.bin";
    {
        Archive ar = Archive::OpenForStoring(file);
        content.Store(ar);
        // The file has to be complete before the ifstream below reads it.
        ar.Close();
    }
    std::ifstream in(file, std::ios::binary);
    // istreambuf_iterator takes the bytes unformatted. An istream_iterator would skip those that
    // look like white space.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), memory);

    Archive fromFile = Archive::OpenForLoading(file);
    content.ExpectLoaded(fromFile);
    Archive fromMemory = Archive::OpenForLoading(memory.data(), memory.size());
    content.ExpectLoaded(fromMemory);
}

TEST(ArchiveFiles, MissingFileIsAGenericError) {
    try {
        // The folder is missing too, so the open must fail.
        Archive ar = Archive::OpenForLoading(std::filesystem::path(testing::TempDir()) / "no" / "such.dat");
        FAIL();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.code(), ArchiveError::Generic);
    }
}

}  // namespace
