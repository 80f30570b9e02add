/*
 * Moves bytes between callers and a file or memory block through a pair of cursors. A read is
 * served from the span between readPos_ and readEnd_, and when that is too short Refill tops it up
 * from the file. Written values collect in the buffer until Flush hands them to Sink, which writes
 * to the open file or appends to memoryOut_. Stored data is complete only after Close or
 * TakeBytes, because destroying the stream does not flush the buffer.
 */
#include "document/archive/ArchiveStream.h"

#include <algorithm>
#include <ios>
#include <string>

namespace {

[[noreturn]] void ThrowFileError(const char* what, const std::filesystem::path& file) {
    throw ArchiveException(ArchiveError::Generic, std::string(what) + " " + file.string());
}

}  // namespace

// The block is read in place, so it must outlive the stream. fileRemaining_ stays 0, which makes
// the end of the block the end of the data.
ArchiveStream::ArchiveStream(std::span<const uint8_t> block)
    : direction_(ArchiveDirection::Load), readPos_(block.data()), readEnd_(block.data() + block.size()) {}

ArchiveStream::ArchiveStream(const std::filesystem::path& file, ArchiveDirection direction)
    : direction_(direction), buffer_(BufferSize) {
    if (direction == ArchiveDirection::Load) {
        if (file_.open(file, std::ios::in | std::ios::binary) == nullptr) {
            ThrowFileError("cannot open", file);
        }
        const std::streamoff size = file_.pubseekoff(0, std::ios::end, std::ios::in);
        if (size < 0 || file_.pubseekpos(0, std::ios::in) != 0) {
            ThrowFileError("cannot determine the size of", file);
        }
        fileRemaining_ = static_cast<uint64_t>(size);
        // Equal cursors mean nothing is buffered yet, so the first read goes to the file.
        readPos_ = readEnd_ = buffer_.data();
    } else {
        if (file_.open(file, std::ios::out | std::ios::trunc | std::ios::binary) == nullptr) {
            ThrowFileError("cannot create", file);
        }
        writePos_ = buffer_.data();
        writeEnd_ = buffer_.data() + buffer_.size();
    }
}

ArchiveStream::ArchiveStream()
    : direction_(ArchiveDirection::Store),
      buffer_(BufferSize),
      writePos_(buffer_.data()),
      writeEnd_(buffer_.data() + buffer_.size()) {}

void ArchiveStream::Require(uint64_t size) const {
    if (Remaining() < size) {
        throw ArchiveException(ArchiveError::EndOfFile, "needed " + std::to_string(size) + " bytes, " +
                                                            std::to_string(Remaining()) + " left");
    }
}

void ArchiveStream::Read(void* destination, size_t size) {
    if (size == 0) {
        return;  // an empty block may come with a null destination, which memcpy must not see
    }
    auto* out = static_cast<uint8_t*>(destination);
    const size_t buffered = static_cast<size_t>(readEnd_ - readPos_);
    if (size <= buffered) {
        std::memcpy(out, readPos_, size);
        readPos_ += size;
        return;
    }
    // Checked before any copying, so a request beyond the data leaves the position unchanged. Over
    // a memory block this throws, since the request already exceeds the buffered bytes and no file
    // bytes remain.
    Require(size);
    std::memcpy(out, readPos_, buffered);
    readPos_ = readEnd_;
    out += buffered;
    size -= buffered;
    // With 100 bytes buffered, a read of 1000 still needs 900 and takes them from a refilled
    // buffer, while a read of 5000 still needs 4900 and goes straight to the destination.
    if (size < BufferSize) {
        Refill(size);
        std::memcpy(out, readPos_, size);
        readPos_ += size;
        return;
    }
    // A large block bypasses the buffer.
    if (static_cast<size_t>(file_.sgetn(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size))) != size) {
        throw ArchiveException(ArchiveError::EndOfFile, "file ended early");
    }
    fileRemaining_ -= size;
}

void ArchiveStream::Refill(size_t size) {
    const size_t kept = static_cast<size_t>(readEnd_ - readPos_);
    if (fileRemaining_ + kept < size) {
        // Throws before the buffer is touched. Over a memory block, where buffer_ is empty,
        // control does not get past this point.
        Require(size);
    }
    // Source and target can overlap within the buffer, which memcpy does not allow.
    std::memmove(buffer_.data(), readPos_, kept);
    readPos_ = buffer_.data();
    readEnd_ = buffer_.data() + kept;
    // With 3 bytes kept and 10000 left in the file, this asks for 4093.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(BufferSize - kept, fileRemaining_));
    const std::streamsize got = file_.sgetn(reinterpret_cast<char*>(buffer_.data() + kept),
                                            static_cast<std::streamsize>(wanted));
    readEnd_ += got;
    fileRemaining_ -= static_cast<uint64_t>(got);
    if (static_cast<size_t>(got) != wanted) {
        // The file shrank since it was opened.
        fileRemaining_ = 0;
        // Throws only if the bytes that did arrive are too few for this request; otherwise loading
        // continues with them.
        Require(size);
    }
}

void ArchiveStream::Write(const void* source, size_t size) {
    if (size == 0) {
        return;  // an empty block may come with a null source, which memcpy must not see
    }
    if (static_cast<size_t>(writeEnd_ - writePos_) >= size) {
        std::memcpy(writePos_, source, size);
        writePos_ += size;
        return;
    }
    // Earlier bytes must go out first to keep the order. Afterwards the whole buffer is free, so
    // any block below BufferSize fits.
    Flush();
    if (size >= BufferSize) {
        Sink(static_cast<const uint8_t*>(source), size);
        return;
    }
    std::memcpy(writePos_, source, size);
    writePos_ += size;
}

void ArchiveStream::Flush() {
    if (direction_ == ArchiveDirection::Store) {
        Sink(buffer_.data(), static_cast<size_t>(writePos_ - buffer_.data()));
        writePos_ = buffer_.data();
    }
}

void ArchiveStream::Sink(const uint8_t* data, size_t size) {
    if (!file_.is_open()) {
        memoryOut_.insert(memoryOut_.end(), data, data + size);
        return;
    }
    if (static_cast<size_t>(file_.sputn(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size))) !=
        size) {
        throw ArchiveException(ArchiveError::Generic, "writing the file failed");
    }
}

void ArchiveStream::Close() {
    Flush();
    // A failed close matters only when storing, where the file buffer may still hold unwritten
    // bytes.
    if (file_.is_open() && file_.close() == nullptr && direction_ == ArchiveDirection::Store) {
        throw ArchiveException(ArchiveError::Generic, "closing the file failed");
    }
}

std::vector<uint8_t> ArchiveStream::TakeBytes() {
    // Without this, the bytes still in buffer_ would be missing from the result.
    Flush();
    return std::move(memoryOut_);
}
