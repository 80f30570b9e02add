#pragma once
// Hands whole values from one writing thread to one reading thread, newest first, without
// either waiting for the other or seeing half a value.

#include <array>
#include <atomic>

/// Three values: the reader holds one, the newest complete one waits in the second, and the
/// writer fills the third. Publishing trades the writer's value for the waiting one; the reader
/// trades its value for the waiting one when that is newer. A side only ever touches the value
/// it holds, so the reader never sees a value half written, values the reader missed are
/// simply replaced, and neither side waits. One writer and one reader at a time (callers with
/// several writers take turns among themselves).
template <class Value>
class TripleBuffer {
public:
    TripleBuffer() = default;
    TripleBuffer(const TripleBuffer&) = delete;
    TripleBuffer& operator=(const TripleBuffer&) = delete;

    /// The value the writer fills next (writer side).
    Value& Writing() noexcept { return values_[static_cast<std::size_t>(writing_)]; }
    /// Hands the filled value over as the newest (writer side).
    void Publish() noexcept {
        // Release: the reader that takes this value sees all of it.
        writing_ = waiting_.exchange(writing_ | kNewer, std::memory_order_acq_rel) & kIndex;
    }
    /// Takes the newest value when one was published since the last take; answers whether it
    /// did (reader side).
    bool TakeNewest() noexcept {
        if ((waiting_.load(std::memory_order_relaxed) & kNewer) == 0) return false;
        reading_ = waiting_.exchange(reading_, std::memory_order_acq_rel) & kIndex;
        return true;
    }
    /// Copies the newest value into `copy` when one was published since the last take (reader
    /// side); answers whether it did.
    bool TakeNewest(Value& copy) noexcept {
        if (!TakeNewest()) return false;
        copy = Reading();
        return true;
    }
    /// The value the reader holds (reader side): the newest taken.
    const Value& Reading() const noexcept { return values_[static_cast<std::size_t>(reading_)]; }
    /// All three values, for setting them up before either side runs.
    std::array<Value, 3>& All() noexcept { return values_; }

private:
    static constexpr int kIndex = 3; // the bits that say which value
    static constexpr int kNewer = 4; // set while the waiting value has not been taken

    std::array<Value, 3> values_{};
    int writing_ = 0;
    std::atomic<int> waiting_{1};
    int reading_ = 2;
};
