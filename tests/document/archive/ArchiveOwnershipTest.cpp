/*
 * Builds small object streams by hand, loads them through an archive and checks which object ends
 * up owning which. Root() supplies the start of a stream, the tests append link, child count and
 * children, and LoadError() turns a failed load into its error code. Classes and objects share one
 * run of indices: the root's class takes 1, the root 2 and the next new object 3. References in
 * the streams rely on that numbering, so a class or object added early shifts the later ones.
 */
#include <gtest/gtest.h>

#include "document/archive/Archive.h"
#include "document/archive/ArchiveTestClasses.h"
#include "document/archive/ArchiveTestSupport.h"

// Run under AddressSanitizer these also prove that no failing load leaks or deletes twice.
namespace {

// Pass false for requireAllClaimed when the error must come from reading itself and not from the
// ownership check after it.
ArchiveError LoadError(const Bytes& bytes, bool requireAllClaimed = true) {
    try {
        Archive ar = Archive::OpenForLoading(bytes);
        auto root = ar.ReadOwnedObject<TestArchiveNode>();
        if (requireAllClaimed) {
            ar.RequireAllClaimed();
        }
    } catch (const ArchiveException& e) {
        return e.code();
    }
    // Reached when nothing was thrown; the failure is recorded here because the returned code
    // alone would not say that the load succeeded.
    ADD_FAILURE() << "load succeeded";
    return ArchiveError::Generic;
}

// Root node header: class description, empty name; the link and children follow.
StreamBytes Root() {
    StreamBytes root;
    root.NewClass(1, "TestArchiveNode").Byte(0);
    return root;
}

TEST(ArchiveOwnership, BackReferenceToAnUnclaimedObjectIsHandedOver) {
    // The root's link creates object 3; its child list then claims it by back reference.
    const Bytes bytes = Root().Word(0x8001).EmptyNodeBody().Word(1).Word(3).bytes();
    std::unique_ptr<TestArchiveNode> root;
    {
        Archive ar = Archive::OpenForLoading(bytes);
        root = ar.ReadOwnedObject<TestArchiveNode>();
        ar.RequireAllClaimed();
    }
    // The tree outlives the archive it came from.
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->link, root->children[0].get());
}

struct OwnershipCase {
    const char* what;
    Bytes stream;
};

class ArchiveOwnershipError : public testing::TestWithParam<OwnershipCase> {};

TEST_P(ArchiveOwnershipError, IsABadIndex) { EXPECT_EQ(LoadError(GetParam().stream), ArchiveError::BadIndex); }

// 0x8001 starts a new object of class 1, while a plain word such as 3 refers back to an object. In
// "second owner" the first child becomes object 3 and the second child claims 3 again. In the last
// case the link makes node 3, then the dropper (class 4, object 5) claims and destroys it while
// the root's link still points there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveOwnershipError,
    testing::Values(
        OwnershipCase{"second owner", Root().Word(0).Word(2).Word(0x8001).EmptyNodeBody().Word(3).bytes()},
        OwnershipCase{"object owning itself", Root().Word(0).Word(1).Word(2).bytes()},
        OwnershipCase{"descendant owning its ancestor",
                      Root().Word(0).Word(1).Word(0x8001).Byte(0).Word(0).Word(1).Word(2).bytes()},
        OwnershipCase{"orphan", Root().Word(0x8001).EmptyNodeBody().Word(0).bytes()},
        OwnershipCase{"reference to an object destroyed by its owner",
                      Root()
                          .Word(0)
                          .Word(2)
                          .NewClass(1, "TestArchiveDropper")  // class 3, dropper 4
                          .Word(0x8001).EmptyNodeBody()       // node 5, claimed and destroyed
                          .Word(5)
                          .bytes()},
        OwnershipCase{"lent object destroyed by its owner",
                      Root()
                          .Word(0x8001).EmptyNodeBody()  // link: node 3
                          .Word(1)
                          .NewClass(1, "TestArchiveDropper").Word(3)
                          .bytes()}),
    [](const testing::TestParamInfo<OwnershipCase>& info) {
        // Test names may hold only letters, digits and underscores, so the spaces of the
        // description are replaced.
        std::string name = info.param.what;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

// Same stream as the "orphan" case, but without RequireAllClaimed() the load succeeds.
TEST(ArchiveOwnership, OrphansAreDeletedWithTheArchiveWhenNotRequired) {
    const Bytes bytes = Root().Word(0x8001).EmptyNodeBody().Word(0).bytes();
    EXPECT_NO_THROW({
        Archive ar = Archive::OpenForLoading(bytes);
        auto root = ar.ReadOwnedObject<TestArchiveNode>();
    });
}

// Cutting a valid stream anywhere must fail cleanly, whatever was built up to that point.
TEST(ArchiveOwnership, EveryTruncationFailsWithEndOfFile) {
    TestArchiveNode root;
    root.name = "root";
    for (int i = 0; i < 3; ++i) {
        auto child = std::make_unique<TestArchiveNode>();
        child->children.push_back(std::make_unique<TestArchiveLeaf>());
        child->children[0]->link = &root;
        child->link = child->children[0].get();
        root.children.push_back(std::move(child));
    }
    // Links are stored before children, so this leaf is written through the root's link, ahead of
    // the child that owns it.
    root.link = root.children[2]->children[0].get();
    const Bytes bytes = StoreToMemory([&](Archive& ar) { ar.WriteObject(&root); });

    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_EQ(LoadError(Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size)), false),
                  ArchiveError::EndOfFile)
            << size;
    }
}

}  // namespace
