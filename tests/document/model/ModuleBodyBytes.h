#pragma once
// Stored module bodies in the layout of a given file version, built byte by byte, for tests of
// what a module class stores after its base.
#include <cstdint>
#include <cstring>
#include <string>

#include "document/archive/ArchiveTestSupport.h"

class ModuleBodyBytes {
public:
    explicit ModuleBodyBytes(int version) : v(version) {}

    /// The body of a module without plugs or type, titled "M".
    ModuleBodyBytes& ModuleBody() {
        if (v >= 37) {
            if (v >= 79) {
                String("");
            } else if (v >= 8) {
                s.Dword(0);
            }
            if (v < 59) s.Word(0);
        }
        s.Word(0);
        String("M");
        if (v <= 7) s.Dword(0);
        s.Word(0);
        if (v >= 37) s.Dword(0).Dword(0).Dword(20).Dword(20);
        return *this;
    }

    /// The body of a control that keeps no program values.
    ModuleBodyBytes& ControlBody() {
        ModuleBody();
        if (v < 19) {
            s.Word(0);
        } else {
            if (v >= 84) s.Dword(0);
            s.Dword(0);
        }
        s.Dword(0).Dword(0).Dword(10).Dword(10);
        if (v >= 61) String("");
        return *this;
    }

    ModuleBodyBytes& String(const std::string& text) {
        s.Byte(static_cast<uint8_t>(text.size())).Chars(text);
        return *this;
    }
    ModuleBodyBytes& Int(int32_t value) {
        s.Dword(static_cast<uint32_t>(value));
        return *this;
    }
    ModuleBodyBytes& Float(float value) {
        uint32_t bits;
        static_assert(sizeof bits == sizeof value);
        std::memcpy(&bits, &value, sizeof bits);
        s.Dword(bits);
        return *this;
    }
    ModuleBodyBytes& Raw(const std::string& bytes) {
        s.Chars(bytes);
        return *this;
    }

    const Bytes& bytes() const { return s.bytes(); }

    const int v;

private:
    StreamBytes s;
};

/// Reads `object`'s body from `bytes` as a file of `version` would hold it; answers the bytes
/// left unread.
template <class T>
uint64_t LoadBody(T& object, const Bytes& bytes, int version) {
    Archive ar = Archive::OpenForLoading(bytes);
    ar.SetFileVersion(version);
    object.Serialize(ar);
    return ar.BytesRemaining();
}

template <class T>
Bytes StoreBody(T& object) {
    return StoreToMemory([&](Archive& ar) { object.Serialize(ar); });
}
