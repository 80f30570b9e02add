/*
 * Numbers the classes and objects met during a load and tracks who owns each object. An object
 * starts as Reading, turns Unclaimed when BodyRead reports its body complete and Claimed when
 * Claim passes it to an owner; if it dies before the table, its destructor marks it Destroyed.
 * Lend gives out plain pointers without changing that state. RequireAllClaimed belongs at the end
 * of the load, once the owners have claimed their objects.
 */
#include "document/archive/LoadedObjectTable.h"

#include <string>

#include "document/archive/ArchiveClass.h"
#include "document/archive/ArchiveException.h"
#include "document/archive/PersistentObject.h"

namespace {

[[noreturn]] void ThrowBadIndex(const std::string& what, uint32_t index) {
    throw ArchiveException(ArchiveError::BadIndex, what + " (index " + std::to_string(index) + ")");
}

}  // namespace

LoadedObjectTable::~LoadedObjectTable() {
    // Last created first: children usually follow their parents in the stream. Deleting an object
    // may delete objects it claimed; their destructors only mark their entries.
    for (size_t i = entries_.size(); i-- > 0;) {
        Entry& entry = entries_[i];
        if (entry.state == State::Reading || entry.state == State::Unclaimed) {
            // Marked and detached before the delete, so this object's destructor does not call
            // back. Objects it claimed still do, which turns their entries Destroyed and keeps the
            // second loop away from their freed memory.
            entry.state = State::Destroyed;
            entry.object->loadTable_ = nullptr;
            delete entry.object;
        }
    }
    // Objects that outlive the load must not call back into a destroyed table.
    for (Entry& entry : entries_) {
        if (entry.state == State::Claimed) {
            entry.object->loadTable_ = nullptr;
        }
    }
}

uint32_t LoadedObjectTable::Add(const Entry& entry) {
    if (entries_.size() >= MaxEntries) {
        throw ArchiveException(ArchiveError::BadIndex, "index table full");
    }
    entries_.push_back(entry);
    // The size after the push is the new entry's index: the first entry gets 1, and 0 is never
    // handed out.
    return static_cast<uint32_t>(entries_.size());
}

uint32_t LoadedObjectTable::AddClass(const ArchiveClass& cls, uint16_t schema) {
    return Add({&cls, nullptr, schema, State::Class, false});
}

uint32_t LoadedObjectTable::AddObject(std::unique_ptr<PersistentObject> object) {
    // Add can throw, so the unique_ptr keeps ownership until the entry exists; releasing the
    // object first would leak it.
    const uint32_t index = Add({nullptr, object.get(), 0, State::Reading, false});
    PersistentObject* tracked = object.release();
    tracked->loadTable_ = this;
    tracked->loadIndex_ = index;
    return index;
}

void LoadedObjectTable::BodyRead(uint32_t index) {
    Entry& entry = At(index);
    // Only Reading advances; an entry already Destroyed must not come back to life.
    if (entry.state == State::Reading) {
        entry.state = State::Unclaimed;
    }
}

const LoadedObjectTable::Entry& LoadedObjectTable::At(uint32_t index) const {
    if (index == 0 || index > entries_.size()) {
        ThrowBadIndex("reference beyond the index table", index);
    }
    return entries_[index - 1];
}

LoadedObjectTable::Entry& LoadedObjectTable::At(uint32_t index) {
    return const_cast<Entry&>(static_cast<const LoadedObjectTable*>(this)->At(index));
}

LoadedObjectTable::ClassEntry LoadedObjectTable::ClassAt(uint32_t index) const {
    const Entry& entry = At(index);
    if (entry.state != State::Class) {
        ThrowBadIndex("class index names an object", index);
    }
    return {entry.cls, entry.schema};
}

PersistentObject& LoadedObjectTable::ObjectAt(uint32_t index) const {
    const Entry& entry = At(index);
    if (entry.state == State::Class) {
        ThrowBadIndex("object index names a class", index);
    }
    if (entry.state == State::Destroyed) {
        ThrowBadIndex("reference to an object destroyed during the load", index);
    }
    return *entry.object;
}

PersistentObject* LoadedObjectTable::Lend(uint32_t index) {
    PersistentObject& object = ObjectAt(index);
    // Remembered so that destroying the object later in the load makes RequireAllClaimed refuse
    // the result.
    At(index).lent = true;
    return &object;
}

std::unique_ptr<PersistentObject> LoadedObjectTable::Claim(uint32_t index) {
    PersistentObject& object = ObjectAt(index);
    Entry& entry = At(index);
    // If A's body reads B and B tries to claim A, A is still Reading here. Allowing it would let
    // the two own each other.
    if (entry.state == State::Reading) {
        ThrowBadIndex("object claimed from inside its own body", index);
    }
    if (entry.state == State::Claimed) {
        ThrowBadIndex("object claimed by a second owner", index);
    }
    entry.state = State::Claimed;
    return std::unique_ptr<PersistentObject>(&object);
}

void LoadedObjectTable::RequireAllClaimed() const {
    if (lentObjectDestroyed_) {
        throw ArchiveException(ArchiveError::BadIndex, "an object referenced elsewhere was destroyed during the load");
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].state == State::Reading || entries_[i].state == State::Unclaimed) {
            // Converts the zero-based position back to the index used by the stream.
            ThrowBadIndex("object left without an owner", static_cast<uint32_t>(i + 1));
        }
    }
}

void LoadedObjectTable::ObjectDestroyed(uint32_t index) noexcept {
    // Indexes directly because At can throw, which would end the program inside a noexcept
    // function. The index came from AddObject, so it is in range.
    Entry& entry = entries_[index - 1];
    entry.state = State::Destroyed;
    if (entry.lent) {
        lentObjectDestroyed_ = true;
    }
}
