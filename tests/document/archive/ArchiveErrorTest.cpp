/*
 * Feeds broken streams to the loader and checks that each raises an ArchiveException with the
 * right code. A table pairs a stream with the read call that must fail on it, and the
 * parameterised test runs the whole table twice, from memory and from a file. The nesting limit is
 * checked from both sides: a chain one node too deep is a row of the table, and the deepest
 * allowed chain has a test of its own that must load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "document/archive/Archive.h"
#include "document/archive/ArchiveTestClasses.h"
#include "document/archive/ArchiveTestSupport.h"

namespace {

using Reader = std::function<void(Archive&)>;

// The calls under test, named so that the rows of the table stay short. The results are dropped,
// as only the exception counts.
const Reader ReadInt = [](Archive& ar) { ar.ReadInt(); };
const Reader ReadString = [](Archive& ar) { ar.ReadString(); };
// Skipping has rows of its own because it produces no text, yet must check lengths against the end
// just as reading does.
const Reader SkipString = [](Archive& ar) { ar.SkipString(); };
const Reader ReadStringArray = [](Archive& ar) { ar.ReadStringArray(); };
const Reader ReadBlock100 = [](Archive& ar) { ar.ReadBlock(100); };
const Reader LoadNode = [](Archive& ar) { ar.ReadOwnedObject<TestArchiveNode>(); };
// The first read names no required class and so accepts the object; only the second, which asks
// for a TestArchiveNode, may fail.
const Reader ReadAnyThenNode = [](Archive& ar) {
    ar.ReadObject();
    ar.ReadObject<TestArchiveNode>();
};

// A chain of nodes, each the only child of the one before.
Bytes NodeChain(int depth) {
    // A node's body is its name, its link and its count of children, so Byte(0).Word(0).Word(1) is
    // an unnamed, unlinked node with one child. That child's bytes follow at once, inside the
    // parent's body, which is what makes loading nest. The result has `depth` nodes for a depth of
    // 2 or more: the root, depth - 2 in the loop and the childless last one.
    StreamBytes chain;
    chain.NewClass(1, "TestArchiveNode").Byte(0).Word(0).Word(1);
    for (int i = 2; i < depth; ++i) {
        // 0x8001 is the class flag 0x8000 with index 1, the class that the root's entry
        // introduced.
        chain.Word(0x8001).Byte(0).Word(0).Word(1);
    }
    chain.Word(0x8001).EmptyNodeBody();
    return chain.bytes();
}

// One broken stream, the call that reads it and the code it must raise; `what` also supplies the
// test's name.
struct ErrorCase {
    const char* what;
    Bytes stream;
    Reader read;
    ArchiveError expected;
};

// Classes and objects share one index table that starts at 1: after a first new node, 1 is its
// class and 2 the node itself. So a link of 1 names a class, and the class tag 0x8002 names an
// object; both are bad indices. For strings, 0x7FFFFFFF is a valid length that merely exceeds the
// data, giving EndOfFile, while 0x80000000 is refused as a length and gives Generic. In the
// skipped UTF-16 row, 3 units need 6 bytes and 4 are there.
const ErrorCase ErrorCases[] = {
    {"int beyond end", {1, 2, 3}, ReadInt, ArchiveError::EndOfFile},
    {"string beyond end", StreamBytes().Byte(10).Chars("ab").bytes(), ReadString, ArchiveError::EndOfFile},
    {"longest string in a short stream", StreamBytes().Byte(0xFF).Word(0xFFFF).Dword(0x7FFFFFFF).Chars("a").bytes(),
     ReadString, ArchiveError::EndOfFile},
    {"UTF-16 string beyond end", StreamBytes().Byte(0xFF).Word(0xFFFE).Byte(3).Word(0x41).bytes(), ReadString,
     ArchiveError::EndOfFile},
    {"64-bit length cut short", StreamBytes().Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFF).Word(1).bytes(), ReadString,
     ArchiveError::EndOfFile},
    {"string length 2^31 in 32 bits", StreamBytes().Byte(0xFF).Word(0xFFFF).Dword(0x80000000).bytes(), ReadString,
     ArchiveError::Generic},
    {"string length 2^31 in 64 bits",
     StreamBytes().Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFF).Qword(uint64_t{1} << 31).bytes(), ReadString,
     ArchiveError::Generic},
    {"skipped string beyond end", StreamBytes().Byte(10).Chars("ab").bytes(), SkipString, ArchiveError::EndOfFile},
    {"skipped UTF-16 string beyond end", StreamBytes().Byte(0xFF).Word(0xFFFE).Byte(3).Word(0x41).Word(0x42).bytes(),
     SkipString, ArchiveError::EndOfFile},
    {"skipped string length 2^31", StreamBytes().Byte(0xFF).Word(0xFFFF).Dword(0x80000000).bytes(), SkipString,
     ArchiveError::Generic},
    {"count beyond end", StreamBytes().Word(0xFFFF).Dword(1000).Chars("0123456789").bytes(), ReadStringArray,
     ArchiveError::EndOfFile},
    {"raw block beyond end", StreamBytes().Chars("0123456789").bytes(), ReadBlock100, ArchiveError::EndOfFile},
    {"object index beyond table", StreamBytes().Word(5).bytes(), LoadNode, ArchiveError::BadIndex},
    {"object index names a class", StreamBytes().NewClass(1, "TestArchiveNode").Byte(0).Word(1).bytes(), LoadNode,
     ArchiveError::BadIndex},
    {"class index names an object", StreamBytes().NewClass(1, "TestArchiveNode").Byte(0).Word(0x8002).bytes(),
     LoadNode, ArchiveError::BadIndex},
    {"class index zero", StreamBytes().Word(0x8000).bytes(), LoadNode, ArchiveError::BadIndex},
    {"32-bit class index beyond table", StreamBytes().Word(0x7FFF).Dword(0x80000009).bytes(), LoadNode,
     ArchiveError::BadIndex},
    {"32-bit object index beyond table", StreamBytes().Word(0x7FFF).Dword(0x7FFFFFFF).bytes(), LoadNode,
     ArchiveError::BadIndex},
    {"unknown class", StreamBytes().NewClass(1, "NoSuchClass").bytes(), LoadNode, ArchiveError::BadClass},
    {"class name of 64 characters", StreamBytes().NewClass(1, std::string(64, 'A')).bytes(), LoadNode,
     ArchiveError::BadClass},
    {"new object not of the required class", StreamBytes().NewClass(1, "TestArchiveOther").bytes(), LoadNode,
     ArchiveError::BadClass},
    {"base class where the derived one is required",
     StreamBytes().NewClass(1, "TestArchiveNode").EmptyNodeBody().bytes(),
     [](Archive& ar) { ar.ReadOwnedObject<TestArchiveLeaf>(); }, ArchiveError::BadClass},
    {"back reference not of the required class", StreamBytes().NewClass(1, "TestArchiveOther").Word(2).bytes(),
     ReadAnyThenNode, ArchiveError::BadClass},
    {"fixed schema differs", StreamBytes().NewClass(2, "TestArchiveNode").EmptyNodeBody().bytes(), LoadNode,
     ArchiveError::BadSchema},
    {"nesting beyond the limit", NodeChain(Archive::MaxNestingDepth + 1), LoadNode, ArchiveError::Generic},
};

// Where the archive reads from; it picks the branch in `load` and the suffix of the test's name.
enum class Backing { Memory, File };

class ArchiveErrors : public testing::TestWithParam<std::tuple<ErrorCase, Backing>> {};

// Files bound lengths by the file size, memory by the block size: both must refuse the same way.
TEST_P(ArchiveErrors, IsRaisedWithItsCode) {
    const ErrorCase& errorCase = std::get<0>(GetParam());
    const Backing backing = std::get<1>(GetParam());
    // Returns the archive by value from either branch, so the check below is the same for both.
    auto load = [&]() {
        if (backing == Backing::Memory) {
            // The stream belongs to the test parameter, so it outlives the archive.
            return Archive::OpenForLoading(errorCase.stream);
        }
        // A file of the case's own: ctest runs the cases in parallel processes.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name of a parameterised test has the form "IsRaisedWithItsCode/int_beyond_end_file";
        // left in, the slash would point into a folder that does not exist.
        std::replace(name.begin(), name.end(), '/', '_');
        const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / (name + ".bin");
        // The stream object is a temporary, destroyed at the end of this statement. That flushes
        // and closes the file before it is opened for loading.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(errorCase.stream.data()),
                   static_cast<std::streamsize>(errorCase.stream.size()));
        return Archive::OpenForLoading(file);
    };
    // Stands outside the try block, so an exception from opening is not mistaken for the one the
    // case expects.
    Archive ar = load();
    try {
        errorCase.read(ar);
        // Reached only if the read returned normally. Without it, a stream that loads without
        // complaint would pass.
        FAIL() << "no error";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.code(), errorCase.expected) << e.what();
    }
}

// Combine pairs each row with both backings, so a new row in the table is tested twice without
// further code.
INSTANTIATE_TEST_SUITE_P(Cases, ArchiveErrors,
                         testing::Combine(testing::ValuesIn(ErrorCases),
                                          testing::Values(Backing::Memory, Backing::File)),
                         [](const auto& info) {
                             // Characters other than letters and digits are replaced, since
                             // GoogleTest would refuse them: "string length 2^31 in 32 bits"
                             // becomes "string_length_2_31_in_32_bits".
                             std::string name = std::get<0>(info.param).what;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             // The suffix keeps the two runs of a row apart. The file name above
                             // is built from this name as well, so two rows whose texts differ
                             // only in punctuation would clash.
                             return name + (std::get<1>(info.param) == Backing::Memory ? "_memory" : "_file");
                         });

// The counterpart to the table's last row, which is one node longer. Together they fix the limit
// exactly; an off-by-one in either direction fails one of them.
TEST(ArchiveNesting, DeepestAllowedChainLoads) {
    const Bytes chain = NodeChain(Archive::MaxNestingDepth);
    Archive ar = Archive::OpenForLoading(chain);
    auto root = ar.ReadOwnedObject<TestArchiveNode>();
    // Starts at 1 for the root; the loop adds one for each step down and stops at the node without
    // children.
    int depth = 1;
    for (const TestArchiveNode* node = root.get(); !node->children.empty(); node = node->children[0].get()) {
        ++depth;
    }
    EXPECT_EQ(depth, Archive::MaxNestingDepth);
}

}  // namespace
