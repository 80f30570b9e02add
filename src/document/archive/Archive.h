#pragma once
// The object streams of patches, read and written by one serialisation operation per class.
// Errors throw ArchiveException; a store must end with Close() or TakeBytes(), or data is lost.
//
// Ownership while loading: the archive owns every object it creates. ReadObject answers a
// non-owning pointer. ReadOwnedObject hands an object over: a new object, or a back reference to
// one nobody has claimed yet; a second claim, or a claim from inside the object's own body, is a
// bad-index error. Objects nobody claimed are deleted with the archive, so a reader that keeps
// non-owning pointers calls RequireAllClaimed() before the archive goes away. Owned lists may
// hold null entries, exactly as stored.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "document/archive/ArchiveClass.h"
#include "document/archive/ArchiveException.h"
#include "document/archive/ArchiveGeometry.h"
#include "document/archive/ArchiveStream.h"
#include "document/archive/LoadedObjectTable.h"
#include "document/archive/PersistentObject.h"

template <class T>
concept PersistentType = std::derived_from<T, PersistentObject>;

// One archive reads or writes one object stream: primitive values, strings, counts and tagged
// object references with a shared index table, so that each class has a single serialisation
// operation for both directions and objects stored twice come back as one.
class Archive {
public:
    static constexpr int32_t CurrentFileVersion = 94710;
    // Object bodies nest through Serialize calls; a stream nesting deeper than this is refused
    // with ArchiveError::Generic before the call stack can overflow.
    static constexpr int MaxNestingDepth = 1000;
    static constexpr uint32_t NoSchema = 0xFFFFFFFF;

    static Archive OpenForLoading(const void* data, size_t size);
    static Archive OpenForLoading(std::span<const uint8_t> block);
    // The block is read in place, so a temporary would be gone before the first read.
    static Archive OpenForLoading(std::vector<uint8_t>&& block) = delete;
    static Archive OpenForLoading(const std::filesystem::path& file);
    static Archive OpenForStoring();
    static Archive OpenForStoring(const std::filesystem::path& file);

    // Objects created by a load point back at the archive until it is destroyed: it never moves.
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    ~Archive();

    bool IsLoading() const { return stream_.IsLoading(); }
    bool IsStoring() const { return !stream_.IsLoading(); }

    int32_t FileVersion() const { return IsLoading() ? fileVersion_ : CurrentFileVersion; }
    void SetFileVersion(int32_t version) { fileVersion_ = version; }
    uint32_t ObjectSchema() const { return objectSchema_; }

    uint64_t BytesRemaining() const { return stream_.Remaining(); }
    void RequireBytes(uint64_t size) const { stream_.Require(size); }

    // Loading.
    uint8_t ReadByte() { return stream_.Read<uint8_t>(); }
    uint16_t ReadWord() { return stream_.Read<uint16_t>(); }
    bool ReadFlag() { return ReadWord() != 0; }
    int32_t ReadInt() { return stream_.Read<int32_t>(); }
    uint32_t ReadUInt() { return stream_.Read<uint32_t>(); }
    float ReadFloat() { return stream_.Read<float>(); }
    double ReadDouble() { return stream_.Read<double>(); }
    ArchiveRect ReadRect() { return stream_.Read<ArchiveRect>(); }
    ArchivePoint ReadPoint() { return stream_.Read<ArchivePoint>(); }
    void ReadRaw(void* destination, size_t size) { stream_.Read(destination, size); }
    std::vector<uint8_t> ReadBlock(size_t size);

    uint32_t ReadCount();
    /// A count stored as a 32-bit integer, of items taking at least `itemBytes` bytes each. One
    /// whose items cannot fit in the bytes left is refused before anyone sizes anything by it; a
    /// negative count reads as a large unsigned one and is refused the same way.
    uint32_t ReadIntCount(uint64_t itemBytes);
    std::string ReadString();
    /// Passes over a string with the checks of ReadString, without building it: readers that
    /// walk millions of strings they do not keep pay for their bytes only.
    void SkipString();
    std::vector<std::string> ReadStringArray();

    PersistentObject* ReadObject(const ArchiveClass* required = nullptr);
    template <PersistentType T>
    T* ReadObject() {
        return Downcast<T>(ReadObject(RequiredClass<T>()));
    }
    template <PersistentType T = PersistentObject>
    std::unique_ptr<T> ReadOwnedObject() {
        const uint32_t index = ReadObjectIndex(RequiredClass<T>());
        if (index == 0) {
            return nullptr;
        }
        std::unique_ptr<PersistentObject> object = table_.Claim(index);
        T* typed = Downcast<T>(object.get());
        object.release();
        return std::unique_ptr<T>(typed);
    }
    template <PersistentType T = PersistentObject>
    std::vector<T*> ReadObjectList() {
        std::vector<T*> list;
        for (uint32_t n = ReadCount(); n > 0; --n) {
            list.push_back(ReadObject<T>());
        }
        return list;
    }
    template <PersistentType T = PersistentObject>
    std::vector<std::unique_ptr<T>> ReadOwnedObjectList() {
        std::vector<std::unique_ptr<T>> list;
        for (uint32_t n = ReadCount(); n > 0; --n) {
            list.push_back(ReadOwnedObject<T>());
        }
        return list;
    }
    void RequireAllClaimed() const { table_.RequireAllClaimed(); }

    // Storing.
    void WriteByte(uint8_t value) { stream_.Write(value); }
    void WriteWord(uint16_t value) { stream_.Write(value); }
    void WriteFlag(bool value) { WriteWord(value ? 1 : 0); }
    void WriteInt(int32_t value) { stream_.Write(value); }
    void WriteUInt(uint32_t value) { stream_.Write(value); }
    void WriteFloat(float value) { stream_.Write(value); }
    void WriteDouble(double value) { stream_.Write(value); }
    void WriteRect(const ArchiveRect& value) { stream_.Write(value); }
    void WritePoint(const ArchivePoint& value) { stream_.Write(value); }
    void WriteRaw(const void* source, size_t size) { stream_.Write(source, size); }

    void WriteCount(uint32_t count);
    void WriteString(std::string_view text);
    void WriteStringArray(const std::vector<std::string>& strings);

    void WriteObject(PersistentObject* object);
    template <class List>
    void WriteObjectList(const List& list) {
        WriteCount(CountOf(list.size()));
        for (const auto& item : list) {
            WriteObject(RawPointer(item));
        }
    }

    // Both directions: reads when loading, writes when storing.
    void Io(uint8_t& value) { IoPlain(value); }
    void Io(uint16_t& value) { IoPlain(value); }
    void Io(int16_t& value) { IoPlain(value); }  // a word; same two bytes as unsigned
    void Io(bool& value);                        // a flag
    void IoIntFlag(bool& value);                 // a flag stored as a 32-bit integer, nonzero = true
    void Io(int32_t& value) { IoPlain(value); }
    void Io(uint32_t& value) { IoPlain(value); }
    void Io(float& value) { IoPlain(value); }
    void Io(double& value) { IoPlain(value); }
    void Io(ArchiveRect& value) { IoPlain(value); }
    void Io(ArchivePoint& value) { IoPlain(value); }
    void Io(std::string& value);
    void Io(std::vector<std::string>& value);
    void IoCount(uint32_t& count);
    void IoRaw(void* data, size_t size);
    template <PersistentType T>
    void Io(T*& reference) {
        if (IsLoading()) {
            reference = ReadObject<T>();
        } else {
            WriteObject(reference);
        }
    }
    template <PersistentType T>
    void Io(std::unique_ptr<T>& owned) {
        if (IsLoading()) {
            owned = ReadOwnedObject<T>();
        } else {
            WriteObject(owned.get());
        }
    }
    template <PersistentType T>
    void Io(std::vector<T*>& list) {
        if (IsLoading()) {
            list = ReadObjectList<T>();
        } else {
            WriteObjectList(list);
        }
    }
    template <PersistentType T>
    void Io(std::vector<std::unique_ptr<T>>& list) {
        if (IsLoading()) {
            list = ReadOwnedObjectList<T>();
        } else {
            WriteObjectList(list);
        }
    }

    void Flush() { stream_.Flush(); }
    void Close() { stream_.Close(); }
    std::vector<uint8_t> TakeBytes() { return stream_.TakeBytes(); }

private:
    class BodyScope;

    explicit Archive(std::span<const uint8_t> block);
    Archive(const std::filesystem::path& file, ArchiveDirection direction);
    Archive();

    // Reads one object reference; answers its table index (0 for null), after reading the body
    // of a new object.
    uint32_t ReadObjectIndex(const ArchiveClass* required);
    const ArchiveClass& ReadClassDescription(uint16_t& schema);
    void WriteIndexTag(uint32_t index, uint32_t classBit);
    void Serialize(PersistentObject& object, uint32_t schema);
    void EnterStored(const void* item);

    static uint32_t CountOf(size_t size);

    // Values whose stored form is their little-endian bytes.
    template <class T>
    void IoPlain(T& value) {
        if (IsLoading()) {
            value = stream_.Read<T>();
        } else {
            stream_.Write(value);
        }
    }

    template <class T>
    static const ArchiveClass* RequiredClass() {
        if constexpr (std::is_same_v<T, PersistentObject>) {
            return nullptr;
        } else {
            return &T::archiveClass;
        }
    }
    // The required-class check has already passed; the cast only guards against a class that
    // forgot to declare its own archiveClass and so answers its base's.
    template <class T>
    static T* Downcast(PersistentObject* object) {
        if constexpr (std::is_same_v<T, PersistentObject>) {
            return object;
        } else {
            T* typed = dynamic_cast<T*>(object);
            if (object != nullptr && typed == nullptr) {
                throw ArchiveException(ArchiveError::BadClass, "object is not a " + T::archiveClass.Name());
            }
            return typed;
        }
    }
    template <class T>
    static PersistentObject* RawPointer(T* item) {
        return item;
    }
    template <class T>
    static PersistentObject* RawPointer(const std::unique_ptr<T>& item) {
        return item.get();
    }

    ArchiveStream stream_;
    LoadedObjectTable table_;
    // Storing: index of every class and object written so far (one numbering for both).
    std::unordered_map<const void*, uint32_t> storedIndices_;
    int32_t fileVersion_ = CurrentFileVersion;
    uint32_t objectSchema_ = NoSchema;
    int depth_ = 0;
};
