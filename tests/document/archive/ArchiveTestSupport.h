#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "document/archive/Archive.h"

using Bytes = std::vector<uint8_t>;

// Builds a stream byte by byte, for tests where the exact bytes are the point.
class StreamBytes {
public:
    StreamBytes& Byte(uint8_t value) { return Append(&value, 1); }
    StreamBytes& Word(uint16_t value) { return Append(&value, 2); }
    StreamBytes& Dword(uint32_t value) { return Append(&value, 4); }
    StreamBytes& Qword(uint64_t value) { return Append(&value, 8); }
    StreamBytes& Chars(std::string_view text) { return Append(text.data(), text.size()); }
    StreamBytes& NewClass(uint16_t schema, std::string_view name) {
        return Word(0xFFFF).Word(schema).Word(static_cast<uint16_t>(name.size())).Chars(name);
    }
    // The body of a TestArchiveNode without name, link or children.
    StreamBytes& EmptyNodeBody() { return Byte(0).Word(0).Word(0); }

    const Bytes& bytes() const { return bytes_; }

private:
    StreamBytes& Append(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        return *this;
    }
    Bytes bytes_;
};

template <class Write>
Bytes StoreToMemory(Write&& write) {
    Archive ar = Archive::OpenForStoring();
    write(ar);
    return ar.TakeBytes();
}
