#pragma once
// The timed MIDI message of the engine and the ring through which a MIDI output hands messages to
// its connected inputs without allocating.

#include <atomic>
#include <cstdint>

/// One timed MIDI message inside the engine: an absolute sample time and the message packed as
/// status | data1 << 8 | data2 << 16.
struct UMidiMessage {
    std::uint32_t time = 0;
    std::int32_t zero = 0;
    std::uint32_t message = 0;

    static constexpr std::uint32_t Pack(int status, int data1, int data2) noexcept {
        return static_cast<std::uint32_t>(status & 0xFF) |
               static_cast<std::uint32_t>(data1 & 0xFF) << 8 |
               static_cast<std::uint32_t>(data2 & 0xFF) << 16;
    }
    int Status() const noexcept { return static_cast<int>(message & 0xFF); }
    int Data1() const noexcept { return static_cast<int>(message >> 8 & 0xFF); }
    int Data2() const noexcept { return static_cast<int>(message >> 16 & 0xFF); }
};
static_assert(sizeof(UMidiMessage) == 12);

class midi_input;

/// The ring through which a MIDI output hands timed messages to the inputs connected to it,
/// within one audio thread and without allocating. The writer advances writeIndex; a reader
/// keeps its own position and copies it into readIndex, which is how the writer knows which
/// slots are free again.
///
/// The ring holds at most kCapacity - 1 unread messages (a full ring would look empty). A write
/// that would make kCapacity unread messages drops the NEW message and keeps the older ones:
/// overwriting would silently lose messages a reader has not seen, and would break the time
/// order the reader relies on, while the newest message is the one the writer can still do
/// without. Dropped messages are counted for diagnostics; a buffer that nobody reads fills up
/// and then counts every write, so only the count of a connected output means trouble.
class UMidiBuffer {
public:
    static constexpr int kCapacity = 400;

    UMidiBuffer() = default;
    UMidiBuffer(const UMidiBuffer&) = delete;
    UMidiBuffer& operator=(const UMidiBuffer&) = delete;

    /// Stores the message at writeIndex and advances it; false when the message was dropped.
    bool Write(std::uint32_t time, std::uint32_t message) noexcept;

    int ReadIndex() const noexcept { return readIndex_; }
    int WriteIndex() const noexcept { return writeIndex_; }
    int Capacity() const noexcept { return kCapacity; }

    /// Written on the audio thread only; readable from any thread.
    std::uint64_t DroppedCount() const noexcept {
        return dropped_.load(std::memory_order_relaxed);
    }

private:
    friend class midi_input;

    static int Advance(int index) noexcept { return index + 1 == kCapacity ? 0 : index + 1; }

    int readIndex_ = 0;
    int writeIndex_ = 0;
    UMidiMessage events_[kCapacity];
    std::atomic<std::uint64_t> dropped_{0};
};
