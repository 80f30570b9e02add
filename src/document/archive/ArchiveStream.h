#pragma once
// The buffered byte layer under an archive, over a file or a memory block. Errors: EndOfFile for
// short reads, Generic for files that cannot be opened, read or written (both ArchiveException).

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <type_traits>
#include <vector>

#include "document/archive/ArchiveException.h"

// The stored format is little-endian and values are copied to and from the buffer as they lie in
// memory.
static_assert(std::endian::native == std::endian::little, "the archive copies values in host byte order");

enum class ArchiveDirection { Load, Store };

// The byte layer under an archive: one buffer between the value encoders and a file or memory
// block, so that every value costs a bounds check and a copy instead of a call into the file
// system. A memory block being loaded is used as the buffer itself and never copied.
class ArchiveStream {
public:
    static constexpr size_t BufferSize = 4096;

    explicit ArchiveStream(std::span<const uint8_t> block);
    ArchiveStream(const std::filesystem::path& file, ArchiveDirection direction);
    ArchiveStream();
    ArchiveStream(const ArchiveStream&) = delete;
    ArchiveStream& operator=(const ArchiveStream&) = delete;

    bool IsLoading() const { return direction_ == ArchiveDirection::Load; }

    template <class T>
    T Read() {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= BufferSize);
        if (static_cast<size_t>(readEnd_ - readPos_) < sizeof(T)) {
            Refill(sizeof(T));
        }
        T value;
        std::memcpy(&value, readPos_, sizeof(T));
        readPos_ += sizeof(T);
        return value;
    }
    void Read(void* destination, size_t size);

    uint64_t Remaining() const { return static_cast<uint64_t>(readEnd_ - readPos_) + fileRemaining_; }
    void Require(uint64_t size) const;

    template <class T>
    void Write(const T& value) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= BufferSize);
        if (static_cast<size_t>(writeEnd_ - writePos_) < sizeof(T)) {
            Flush();
        }
        std::memcpy(writePos_, &value, sizeof(T));
        writePos_ += sizeof(T);
    }
    void Write(const void* source, size_t size);

    void Flush();
    void Close();
    std::vector<uint8_t> TakeBytes();

private:
    // Moves the unread bytes to the front of the buffer and reads from the file until at least
    // `size` bytes are ready.
    void Refill(size_t size);
    void Sink(const uint8_t* data, size_t size);

    ArchiveDirection direction_;
    std::filebuf file_;
    std::vector<uint8_t> buffer_;
    const uint8_t* readPos_ = nullptr;
    const uint8_t* readEnd_ = nullptr;
    uint64_t fileRemaining_ = 0;  // bytes of the file not yet pulled into the buffer
    uint8_t* writePos_ = nullptr;
    uint8_t* writeEnd_ = nullptr;
    std::vector<uint8_t> memoryOut_;
};
