/*
 * Registers the test classes with the archive and defines how their bodies are stored. A second
 * template argument names the base class, which lets a leaf or dropper stand where a node is
 * required.
 */
#include "document/archive/ArchiveTestClasses.h"

const ArchiveClass TestArchiveNode::archiveClass = ArchiveClass::Of<TestArchiveNode>("TestArchiveNode", 1);
const ArchiveClass TestArchiveLeaf::archiveClass =
    ArchiveClass::Of<TestArchiveLeaf, TestArchiveNode>("TestArchiveLeaf", 1);
const ArchiveClass TestArchiveVersioned::archiveClass =
    ArchiveClass::Of<TestArchiveVersioned>("TestArchiveVersioned", 95, SchemaPolicy::Versionable);
const ArchiveClass TestArchiveOther::archiveClass = ArchiveClass::Of<TestArchiveOther>("TestArchiveOther", 1);
const ArchiveClass TestArchiveDropper::archiveClass = ArchiveClass::Of<TestArchiveDropper, TestArchiveNode>("TestArchiveDropper", 1);

// Hand-built streams spell out this order, so changing it breaks them.
void TestArchiveNode::Serialize(Archive& ar) {
    ar.Io(name);
    ar.Io(link);
    ar.Io(children);
}

void TestArchiveVersioned::Serialize(Archive& ar) {
    schemaRead = ar.ObjectSchema();
    ar.Io(value);
}

void TestArchiveDropper::Serialize(Archive& ar) {
    if (ar.IsLoading()) {
        // The returned owner is a temporary, so the object dies at the end of this statement.
        ar.ReadOwnedObject();
    }
}
