#pragma once
// The index table of one load and the ownership rules of the objects it creates; only Archive uses
// it. Every failure is an ArchiveException with ArchiveError::BadIndex.

#include <cstdint>
#include <memory>
#include <vector>

class ArchiveClass;
class PersistentObject;

// The index table of a load, shared by classes and objects in the order the stream introduces
// them. It owns every object the load creates until an owner claims it, so a malformed stream can
// neither leak nor double-delete: unclaimed objects die with the table, an object can be claimed
// once and only after its body is complete (which rules out ownership cycles), and an object that
// is destroyed mid-load is no longer answered for back references.
class LoadedObjectTable {
public:
    static constexpr uint32_t MaxEntries = 0x3FFFFFFE;

    struct ClassEntry {
        const ArchiveClass* cls;
        uint16_t schema;  // the schema stored with this class description
    };

    LoadedObjectTable() = default;
    ~LoadedObjectTable();
    LoadedObjectTable(const LoadedObjectTable&) = delete;
    LoadedObjectTable& operator=(const LoadedObjectTable&) = delete;

    uint32_t AddClass(const ArchiveClass& cls, uint16_t schema);
    uint32_t AddObject(std::unique_ptr<PersistentObject> object);
    void BodyRead(uint32_t index);

    ClassEntry ClassAt(uint32_t index) const;
    PersistentObject& ObjectAt(uint32_t index) const;
    PersistentObject* Lend(uint32_t index);
    std::unique_ptr<PersistentObject> Claim(uint32_t index);

    // Refuses a load that left objects without an owner (non-owning pointers to them would dangle
    // once the archive deletes them) or destroyed an object that had been handed out non-owning.
    void RequireAllClaimed() const;

private:
    friend class PersistentObject;
    void ObjectDestroyed(uint32_t index) noexcept;

    enum class State : uint8_t { Class, Reading, Unclaimed, Claimed, Destroyed };

    struct Entry {
        const ArchiveClass* cls;
        PersistentObject* object;  // owned while Reading or Unclaimed
        uint16_t schema;
        State state;
        bool lent;  // answered as a non-owning pointer at least once
    };

    uint32_t Add(const Entry& entry);
    const Entry& At(uint32_t index) const;
    Entry& At(uint32_t index);

    std::vector<Entry> entries_;  // index n lives at entries_[n - 1]
    bool lentObjectDestroyed_ = false;
};
