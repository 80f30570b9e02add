/*
 * Reports an object's destruction to the load table tracking it, if there is one, and answers
 * class checks through the virtual GetArchiveClass.
 */
#include "document/archive/PersistentObject.h"

#include "document/archive/ArchiveClass.h"
#include "document/archive/LoadedObjectTable.h"

PersistentObject::~PersistentObject() {
    if (loadTable_ != nullptr) {
        loadTable_->ObjectDestroyed(loadIndex_);
    }
}

void PersistentObject::Serialize(Archive&) {}

bool PersistentObject::IsKindOf(const ArchiveClass& cls) const {
    return GetArchiveClass().IsDerivedFrom(cls);
}
