/*
 * Covers how object graphs are stored: a class is described at its first use, and later uses of a
 * class or an object are index tags. The tests compare stored bytes with handwritten ones or load
 * handwritten streams, then check that pointers in the loaded graph meet at the same objects.
 * Classes and objects draw their indices from one sequence starting at 1, in the order in which
 * they first appear, so adding an object or a class to a test shifts the indices after it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "document/archive/Archive.h"
#include "document/archive/ArchiveTestClasses.h"
#include "document/archive/ArchiveTestSupport.h"

namespace {

// The returned tree outlives the archive, which is destroyed on return.
std::unique_ptr<TestArchiveNode> LoadNode(const Bytes& bytes) {
    Archive ar = Archive::OpenForLoading(bytes);
    auto root = ar.ReadOwnedObject<TestArchiveNode>();
    ar.RequireAllClaimed();
    return root;
}

// Finds a byte pattern at any offset, for streams too large to spell out in full.
bool Contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST(ArchiveObjects, ClassIsDescribedOnceAndObjectsStoredTwiceAreBackReferences) {
    TestArchiveNode root;
    root.name = "r";
    root.children.push_back(std::make_unique<TestArchiveNode>());
    root.children.push_back(std::make_unique<TestArchiveNode>());
    // A node's link is stored before its children, so the second child is written in full here and
    // the list of children then holds only its index.
    root.link = root.children[1].get();
    root.children[0]->link = &root;

    const Bytes bytes = StoreToMemory([&](Archive& ar) { ar.WriteObject(&root); });
    // Indices: 1 class, 2 root, 3 the linked second child (its body comes with the link), 4 the
    // first child, which links back to the root while the root's body is still being read.
    const Bytes expected = StreamBytes()
                               .NewClass(1, "TestArchiveNode").Byte(1).Chars("r")
                               .Word(0x8001).EmptyNodeBody()          // link: new object 3
                               .Word(2)                               // children: count
                               .Word(0x8001).Byte(0).Word(2).Word(0)  //   new object 4, linking to 2
                               .Word(3)                               //   back reference to 3
                               .bytes();
    EXPECT_EQ(bytes, expected);

    auto loaded = LoadNode(bytes);
    // Has to stop the test on failure, as the checks below index both children.
    ASSERT_EQ(loaded->children.size(), 2u);
    EXPECT_EQ(loaded->name, "r");
    EXPECT_EQ(loaded->link, loaded->children[1].get());
    EXPECT_EQ(loaded->children[0]->link, loaded.get());
}

TEST(ArchiveObjects, ObjectReferencingItselfResolves) {
    // The class takes index 1 and the node 2, so the link of 2 points to the node whose body is
    // still being read. It resolves only if the node is entered in the table before its body.
    const Bytes bytes = StreamBytes().NewClass(1, "TestArchiveNode").Byte(0).Word(2).Word(0).bytes();
    auto node = LoadNode(bytes);
    EXPECT_EQ(node->link, node.get());
}

TEST(ArchiveObjects, VersionableClassKeepsTheStoredSchemaForTheWholeArchive) {
    TestArchiveVersioned versioned;
    const Bytes stored = StoreToMemory([&](Archive& ar) { ar.WriteObject(&versioned); });
    // The tag FF FF announces a new class, and the schema follows as a word: 95 is stored as 5F
    // 00.
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 4), (Bytes{0xFF, 0xFF, 95, 0}));

    // The schema is part of the class description and appears once. The second object has only the
    // tag 0x8001, so its 94 must come from what the archive remembered for the class.
    const Bytes older = StreamBytes()
                            .NewClass(94, "TestArchiveVersioned").Dword(7)
                            .Word(0x8001).Dword(8)  // second object through the class index
                            .bytes();
    Archive ar = Archive::OpenForLoading(older);
    auto first = ar.ReadOwnedObject<TestArchiveVersioned>();
    auto second = ar.ReadOwnedObject<TestArchiveVersioned>();
    EXPECT_EQ(first->schemaRead, 94u);
    EXPECT_EQ(second->schemaRead, 94u);
    EXPECT_EQ(second->value, 8);
    // Outside an object's body there is no current schema, and the value of the last object must
    // not linger.
    EXPECT_EQ(ar.ObjectSchema(), Archive::NoSchema);
}

TEST(ArchiveObjects, IndicesAbove0x7FFEUseThe32BitTag) {
    // Indices: 1 node class, 2 root, then children from 3; each child links to itself.
    constexpr uint32_t ChildCount = 0x8000;
    TestArchiveNode root;
    for (uint32_t i = 0; i < ChildCount; ++i) {
        root.children.push_back(std::make_unique<TestArchiveNode>());
        // A self-link makes each child write its own index, which puts the values around the limit
        // into the stream.
        root.children.back()->link = root.children.back().get();
    }
    root.children.push_back(std::make_unique<TestArchiveLeaf>());
    root.children.push_back(std::make_unique<TestArchiveLeaf>());
    // The children take the indices 3 to 0x8002, so the leaf class gets 0x8003 and the two leaves
    // 0x8004 and 0x8005.
    const uint32_t leafClassIndex = ChildCount + 3;

    const Bytes bytes = StoreToMemory([&](Archive& ar) { ar.WriteObject(&root); });
    // 0x7FFE is the largest index that fits a word. 0x7FFF serves as the marker for a 32-bit tag,
    // so the very next child needs the long form: FF 7F, then FF 7F 00 00.
    EXPECT_TRUE(Contains(bytes, StreamBytes().Word(0x8001).Byte(0).Word(0x7FFE).Word(0).bytes()));
    EXPECT_TRUE(Contains(bytes, StreamBytes().Word(0x8001).Byte(0).Word(0x7FFF).Dword(0x7FFF).Word(0).bytes()));
    // In the long form the class flag moves to the top bit of the 32-bit value: 0x80000000 |
    // 0x8003 is 0x80008003. Only the second leaf shows this, since the first one introduces the
    // class.
    const Bytes secondLeaf = StreamBytes().Word(0x7FFF).Dword(0x80000000 | leafClassIndex).EmptyNodeBody().bytes();
    EXPECT_EQ(Bytes(bytes.end() - static_cast<ptrdiff_t>(secondLeaf.size()), bytes.end()), secondLeaf);

    auto loaded = LoadNode(bytes);
    ASSERT_EQ(loaded->children.size(), ChildCount + 2);
    for (uint32_t i = 0; i < ChildCount; ++i) {
        // An ASSERT, so a broken index scheme is reported once with its position and not up to
        // 32768 times.
        ASSERT_EQ(loaded->children[i]->link, loaded->children[i].get()) << i;
    }
    EXPECT_TRUE(loaded->children.back()->IsKindOf(TestArchiveLeaf::archiveClass));
}

TEST(ArchiveObjects, RequiredClassAcceptsDerivedClasses) {
    TestArchiveLeaf leaf;
    const Bytes bytes = StoreToMemory([&](Archive& ar) {
        // Stored twice on purpose: the second call writes a back reference, so the required class
        // is checked for a new object and for a known one.
        ar.WriteObject(&leaf);
        ar.WriteObject(&leaf);
    });
    Archive ar = Archive::OpenForLoading(bytes);
    auto owned = ar.ReadOwnedObject<TestArchiveNode>();
    EXPECT_EQ(&owned->GetArchiveClass(), &TestArchiveLeaf::archiveClass);
    // Returns a plain pointer to the object that `owned` already holds; no second object is made.
    EXPECT_EQ(ar.ReadObject(&TestArchiveNode::archiveClass), owned.get());
}

TEST(ArchiveObjects, OwnedAndNonOwningListsShareObjects) {
    std::vector<std::unique_ptr<TestArchiveNode>> owned;
    owned.push_back(std::make_unique<TestArchiveNode>());
    owned.push_back(std::make_unique<TestArchiveLeaf>());
    // Reversed and with a null in the middle, so that neither matching by position nor dropping
    // nulls would pass.
    std::vector<TestArchiveNode*> refs = {owned[1].get(), nullptr, owned[0].get()};
    // The owning list goes first, so its objects get the indices 2 and 4, with the classes at 1
    // and 3. The second list then consists of the tags 4, 0 and 2. Loading must read the lists in
    // the same order.
    const Bytes bytes = StoreToMemory([&](Archive& ar) {
        ar.Io(owned);
        ar.Io(refs);
    });

    Archive ar = Archive::OpenForLoading(bytes);
    std::vector<std::unique_ptr<TestArchiveNode>> ownedIn;
    std::vector<TestArchiveNode*> refsIn;
    ar.Io(ownedIn);
    ar.Io(refsIn);
    ar.RequireAllClaimed();
    ASSERT_EQ(ownedIn.size(), 2u);
    EXPECT_EQ(refsIn, (std::vector<TestArchiveNode*>{ownedIn[1].get(), nullptr, ownedIn[0].get()}));
}

TEST(ArchiveObjects, FileVersionIsCurrentWhenStoring) {
    Archive store = Archive::OpenForStoring();
    // Has no effect on a storing archive: the version stays the current one.
    store.SetFileVersion(12);
    EXPECT_EQ(store.FileVersion(), 94710);

    // A named object, so that the data outlives the archive that loads from it.
    const Bytes empty;
    Archive load = Archive::OpenForLoading(empty);
    // A loading archive also starts with the current version, but unlike a storing one it takes
    // the value set afterwards.
    EXPECT_EQ(load.FileVersion(), 94710);
    load.SetFileVersion(12);
    EXPECT_EQ(load.FileVersion(), 12);
}

}  // namespace
