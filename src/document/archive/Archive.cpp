/*
 * Turns object graphs into a byte stream and back, by having one Serialize call per object run in
 * either direction. Loading reads a tag, which stands for null, an earlier object, a known class
 * or a new class description; for the latter two it creates the object, enters it in the table and
 * then reads its body, which may recurse into further objects. Storing mirrors this with a map
 * from addresses to indices. Classes and objects share one numbering from 1, so both sides must
 * enter items in the same order. Lengths and counts from the stream are checked before memory is
 * sized by them.
 */
#include "document/archive/Archive.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "document/archive/ClassRegistry.h"
#include "document/archive/Windows1252.h"

namespace {

// Object reference tags.
constexpr uint16_t NullTag = 0x0000;
constexpr uint16_t BigObjectTag = 0x7FFF;  // a 32-bit tag follows
constexpr uint16_t NewClassTag = 0xFFFF;   // a class description follows
constexpr uint16_t ClassTagWordBit = 0x8000;
constexpr uint32_t ClassTagBit = 0x80000000;
// The largest index a word can carry: 0x7FFF is taken by BigObjectTag, and with the class bit
// added it would read as NewClassTag.
constexpr uint32_t MaxWordIndex = 0x7FFE;

// String length prefixes.
constexpr uint8_t LongerLengthByte = 0xFF;
constexpr uint16_t Utf16MarkerWord = 0xFFFE;
constexpr uint16_t LongerLengthWord = 0xFFFF;
constexpr uint32_t LongerLengthDword = 0xFFFFFFFF;
// 2147483647, small enough that doubling it for two-byte characters cannot overflow 64 bits.
constexpr uint64_t MaxStringLength = (uint64_t{1} << 31) - 1;

// Counts.
constexpr uint16_t LongCountWord = 0xFFFF;

struct StringLength {
    uint64_t length;
    bool utf16;
};

// Widens the length step by step: a byte, then a word, a dword and a 64-bit value, each step taken
// when the one before holds its all-ones marker. The bytes FF 2C 01 give 300 single-byte
// characters; FF FE FF 05 give 5 UTF-16 characters.
StringLength ReadStringLength(Archive& ar) {
    StringLength result{ar.ReadByte(), false};
    if (result.length < LongerLengthByte) {
        return result;
    }
    uint16_t word = ar.ReadWord();
    if (word == Utf16MarkerWord) {
        // The prefix starts over for the UTF-16 characters; a second marker is an ordinary length.
        result = {ar.ReadByte(), true};
        if (result.length < LongerLengthByte) {
            return result;
        }
        word = ar.ReadWord();
    }
    if (word != LongerLengthWord) {
        result.length = word;
        return result;
    }
    const uint32_t dword = ar.ReadUInt();
    if (dword != LongerLengthDword) {
        result.length = dword;
        return result;
    }
    ar.ReadRaw(&result.length, sizeof(uint64_t));
    return result;
}

}  // namespace

// Tracks the nesting of object bodies and the schema in force for the innermost one.
class Archive::BodyScope {
public:
    // The depth check comes before any change to the archive, because a constructor that throws
    // gets no destructor call to undo it. With depth_ starting at 0, 1000 nested bodies pass and
    // the next is refused.
    BodyScope(Archive& ar, uint32_t schema) : ar_(ar), savedSchema_(ar.objectSchema_) {
        if (ar.depth_ >= MaxNestingDepth) {
            throw ArchiveException(ArchiveError::Generic,
                                   "objects nested more than " + std::to_string(MaxNestingDepth) + " levels deep");
        }
        ++ar.depth_;
        ar.objectSchema_ = schema;
    }
    // Runs on exceptions too, so the enclosing body gets its own schema back however the inner one
    // ended.
    ~BodyScope() {
        --ar_.depth_;
        ar_.objectSchema_ = savedSchema_;
    }
    BodyScope(const BodyScope&) = delete;
    BodyScope& operator=(const BodyScope&) = delete;

private:
    Archive& ar_;
    uint32_t savedSchema_;
};

Archive::Archive(std::span<const uint8_t> block) : stream_(block) {}

Archive::Archive(const std::filesystem::path& file, ArchiveDirection direction) : stream_(file, direction) {}

Archive::Archive() = default;

Archive::~Archive() = default;

// The returned temporary is built directly in the caller's object, so the factories work although
// an archive can be neither copied nor moved.
Archive Archive::OpenForLoading(const void* data, size_t size) {
    return Archive(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
}

Archive Archive::OpenForLoading(std::span<const uint8_t> block) { return Archive(block); }

Archive Archive::OpenForLoading(const std::filesystem::path& file) { return Archive(file, ArchiveDirection::Load); }

Archive Archive::OpenForStoring() { return Archive(); }

Archive Archive::OpenForStoring(const std::filesystem::path& file) { return Archive(file, ArchiveDirection::Store); }

std::vector<uint8_t> Archive::ReadBlock(size_t size) {
    // Checked before the vector is allocated, so a false size cannot claim memory.
    RequireBytes(size);
    std::vector<uint8_t> block(size);
    ReadRaw(block.data(), size);
    return block;
}

uint32_t Archive::ReadCount() {
    const uint16_t word = ReadWord();
    const uint32_t count = word == LongCountWord ? ReadUInt() : word;
    // Every element of a list or array takes at least one byte, so a count beyond the remaining
    // bytes cannot be honest; refusing it here keeps readers from sizing anything after it.
    RequireBytes(count);
    return count;
}

uint32_t Archive::ReadIntCount(uint64_t itemBytes) {
    const uint32_t count = ReadUInt();
    // The product is computed in 64 bits: a stored -1 with 8-byte items asks for 34359738360 bytes
    // instead of wrapping to a small number.
    RequireBytes(count * itemBytes);
    return count;
}

namespace {

/// The next string's length prefix, refused when no string may be that long.
StringLength ReadAllowedStringLength(Archive& ar) {
    const StringLength prefix = ReadStringLength(ar);
    if (prefix.length > MaxStringLength) {
        throw ArchiveException(ArchiveError::Generic, "string length " + std::to_string(prefix.length));
    }
    return prefix;
}

}  // namespace

std::string Archive::ReadString() {
    const StringLength prefix = ReadAllowedStringLength(*this);
    const size_t length = static_cast<size_t>(prefix.length);
    if (!prefix.utf16) {
        RequireBytes(length);
        std::string text(length, '\0');
        ReadRaw(text.data(), length);
        text.resize(std::strlen(text.c_str()));  // an ordinary string ends at its first zero byte
        return text;
    }
    RequireBytes(uint64_t{length} * sizeof(char16_t));
    std::u16string units(length, u'\0');
    ReadRaw(units.data(), length * sizeof(char16_t));
    // Building the view from a bare pointer ends it at the first zero unit, the same rule as for
    // ordinary strings. Callers get single-byte text whichever form was stored.
    return Utf16ToWindows1252(std::u16string_view(units.c_str()));
}

void Archive::SkipString() {
    const StringLength prefix = ReadAllowedStringLength(*this);
    // From here on counted in bytes, not characters. A string of 600 bytes is passed over in parts
    // of 256, 256 and 88.
    uint64_t left = prefix.utf16 ? prefix.length * sizeof(char16_t) : prefix.length;
    RequireBytes(left);
    uint8_t scratch[256];
    while (left > 0) {
        const size_t part = static_cast<size_t>(std::min<uint64_t>(left, sizeof scratch));
        ReadRaw(scratch, part);
        left -= part;
    }
}

std::vector<std::string> Archive::ReadStringArray() {
    std::vector<std::string> strings;
    for (uint32_t n = ReadCount(); n > 0; --n) {
        strings.push_back(ReadString());
    }
    return strings;
}

PersistentObject* Archive::ReadObject(const ArchiveClass* required) {
    const uint32_t index = ReadObjectIndex(required);
    return index == 0 ? nullptr : table_.Lend(index);
}

// Settles the tag first. A new class or a class tag leads on to creating an object, while null and
// back references return early. Word 0x0005 is object 5, and word 0x8005 becomes 0x80000005, an
// object of class 5.
uint32_t Archive::ReadObjectIndex(const ArchiveClass* required) {
    const uint16_t word = ReadWord();
    const ArchiveClass* cls = nullptr;
    uint16_t schema = 0;
    if (word == NewClassTag) {
        cls = &ReadClassDescription(schema);
        // The class takes its index before its first object does, as in WriteObject: in a fresh
        // archive the first class is 1 and its object 2.
        table_.AddClass(*cls, schema);
    } else {
        uint32_t tag = word;
        if (word == BigObjectTag) {
            tag = ReadUInt();
        } else if ((word & ClassTagWordBit) != 0) {
            tag = ClassTagBit | (word & ~ClassTagWordBit);
        }
        if ((tag & ClassTagBit) == 0) {
            if (tag == NullTag) {
                return 0;
            }
            // This object's body may still be being read, when something inside it refers back to
            // it.
            const PersistentObject& object = table_.ObjectAt(tag);
            if (required != nullptr && !object.IsKindOf(*required)) {
                throw ArchiveException(ArchiveError::BadClass, object.GetArchiveClass().Name() + " where " +
                                                                   required->Name() + " is required");
            }
            return tag;
        }
        // A class tag carries no schema, so the one from the class's description applies to its
        // later objects as well.
        const LoadedObjectTable::ClassEntry entry = table_.ClassAt(tag & ~ClassTagBit);
        cls = entry.cls;
        schema = entry.schema;
    }
    // Tested before creation, so an object of the wrong class is neither built nor entered in the
    // table.
    if (required != nullptr && !cls->IsDerivedFrom(*required)) {
        throw ArchiveException(ArchiveError::BadClass, cls->Name() + " where " + required->Name() + " is required");
    }
    // Entered before its body is read, so that references from inside the body find it and nested
    // objects get the indices that follow, as they did when stored.
    const uint32_t index = table_.AddObject(cls->CreateObject());
    Serialize(table_.ObjectAt(index), schema);
    // Reached only when the body was read without an exception; until then the object cannot be
    // claimed.
    table_.BodyRead(index);
    return index;
}

// Reads the schema, the name length and the name, in the order WriteObject writes them. The schema
// goes back through the parameter because it may differ from the class's current one.
const ArchiveClass& Archive::ReadClassDescription(uint16_t& schema) {
    schema = ReadWord();
    const uint16_t nameLength = ReadWord();
    if (nameLength > ArchiveClass::MaxNameLength) {
        throw ArchiveException(ArchiveError::BadClass, "class name of " + std::to_string(nameLength) + " characters");
    }
    std::string name(nameLength, '\0');
    ReadRaw(name.data(), nameLength);
    const ArchiveClass* cls = ClassRegistry::Find(name);
    if (cls == nullptr) {
        throw ArchiveException(ArchiveError::BadClass, "unknown class " + name);
    }
    // A versionable class accepts any stored schema, and its Serialize can tell them apart through
    // ObjectSchema().
    if (schema != cls->Schema() && !cls->IsVersionable()) {
        throw ArchiveException(ArchiveError::BadSchema, name + " stored with schema " + std::to_string(schema) +
                                                            ", expected " + std::to_string(cls->Schema()));
    }
    return *cls;
}

void Archive::Serialize(PersistentObject& object, uint32_t schema) {
    BodyScope scope(*this, schema);
    object.Serialize(*this);
}

void Archive::WriteCount(uint32_t count) {
    // 65534 still fits the word; 65535 needs the long form, since that word is the marker.
    if (count < LongCountWord) {
        WriteWord(static_cast<uint16_t>(count));
    } else {
        WriteWord(LongCountWord);
        WriteUInt(count);
    }
}

// Uses the shortest prefix that cannot be taken for a marker and never writes the UTF-16 form.
// Length 254 takes one byte, and 255 becomes FF FF 00.
void Archive::WriteString(std::string_view text) {
    const uint64_t length = text.size();
    if (length < LongerLengthByte) {
        WriteByte(static_cast<uint8_t>(length));
    } else {
        WriteByte(LongerLengthByte);
        // 65533 is the last length stored as a word, because 65534 would read back as the UTF-16
        // marker.
        if (length < Utf16MarkerWord) {
            WriteWord(static_cast<uint16_t>(length));
        } else {
            WriteWord(LongerLengthWord);
            if (length < LongerLengthDword) {
                WriteUInt(static_cast<uint32_t>(length));
            } else {
                WriteUInt(LongerLengthDword);
                stream_.Write(length);
            }
        }
    }
    WriteRaw(text.data(), text.size());
}

void Archive::WriteStringArray(const std::vector<std::string>& strings) {
    WriteCount(CountOf(strings.size()));
    for (const std::string& text : strings) {
        WriteString(text);
    }
}

// Objects are recognised by address, so one must stay alive and in place until the store is done,
// or another at the same address would be written as a reference to it.
void Archive::WriteObject(PersistentObject* object) {
    if (object == nullptr) {
        WriteWord(NullTag);
        return;
    }
    if (auto it = storedIndices_.find(object); it != storedIndices_.end()) {
        WriteIndexTag(it->second, 0);
        return;
    }
    const ArchiveClass& cls = object->GetArchiveClass();
    // Classes are keyed by address in the same map as objects, which gives both the single
    // numbering.
    if (auto it = storedIndices_.find(&cls); it != storedIndices_.end()) {
        WriteIndexTag(it->second, ClassTagBit);
    } else {
        WriteWord(NewClassTag);
        WriteWord(cls.Schema());
        WriteWord(static_cast<uint16_t>(cls.Name().size()));
        WriteRaw(cls.Name().data(), cls.Name().size());
        EnterStored(&cls);
    }
    // Must precede the body: an object that refers back to itself, directly or through others,
    // then ends in a tag instead of endless recursion.
    EnterStored(object);
    Serialize(*object, cls.Schema());
}

// Class index 5 is written as word 0x8005. Index 0x7FFF no longer fits and becomes the big tag
// followed by 0x00007FFF for an object or 0x80007FFF for a class.
void Archive::WriteIndexTag(uint32_t index, uint32_t classBit) {
    if (index <= MaxWordIndex) {
        WriteWord(static_cast<uint16_t>(index | (classBit >> 16)));
    } else {
        WriteWord(BigObjectTag);
        WriteUInt(index | classBit);
    }
}

void Archive::EnterStored(const void* item) {
    if (storedIndices_.size() >= LoadedObjectTable::MaxEntries) {
        throw ArchiveException(ArchiveError::BadIndex, "index table full");
    }
    // Numbers start at 1 because 0 is the null tag. Callers have already looked the item up, as a
    // repeated one would keep its old number.
    storedIndices_.emplace(item, static_cast<uint32_t>(storedIndices_.size() + 1));
}

// Refuses a size beyond 32 bits rather than storing a truncated count that would not match the
// items after it.
uint32_t Archive::CountOf(size_t size) {
    if (size > std::numeric_limits<uint32_t>::max()) {
        throw ArchiveException(ArchiveError::Generic, "list too long to store");
    }
    return static_cast<uint32_t>(size);
}

void Archive::Io(bool& value) {
    if (IsLoading()) {
        value = ReadFlag();
    } else {
        WriteFlag(value);
    }
}

void Archive::Io(std::string& value) {
    if (IsLoading()) {
        value = ReadString();
    } else {
        WriteString(value);
    }
}

void Archive::Io(std::vector<std::string>& value) {
    if (IsLoading()) {
        value = ReadStringArray();
    } else {
        WriteStringArray(value);
    }
}

// One path serves both directions: storing writes 1 or 0 and leaves the value as it was, while
// loading overwrites the local, so a stored 2 also gives true.
void Archive::IoIntFlag(bool& value) {
    int32_t stored = value ? 1 : 0;
    Io(stored);
    value = stored != 0;
}

void Archive::IoCount(uint32_t& count) {
    if (IsLoading()) {
        count = ReadCount();
    } else {
        WriteCount(count);
    }
}

// No length is stored with the bytes, so the reader must know the same size from elsewhere.
void Archive::IoRaw(void* data, size_t size) {
    if (IsLoading()) {
        ReadRaw(data, size);
    } else {
        WriteRaw(data, size);
    }
}
