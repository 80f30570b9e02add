#pragma once
// A bounded first-in first-out ring between one writing thread and one reading thread, for
// items that cross between the user-interface and audio threads without locks or allocation.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

/// A ring of at most Capacity - 1 items with one writer and one reader, each on its own
/// thread. Neither side ever waits: a write to a full ring is refused (and counted), a read of
/// an empty one finds nothing. The writer publishes an item with a release store of its index,
/// the reader frees the slot with a release store of its own, so each side sees the other's
/// item or slot complete.
template <class Item, std::size_t Capacity>
class SpscRing {
public:
    static_assert(Capacity >= 2);

    SpscRing() = default;
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    /// Writer side: appends a copy of the item; false (and counted) when the ring is full.
    bool Push(const Item& item) noexcept {
        const std::size_t write = write_.load(std::memory_order_relaxed);
        const std::size_t next = write + 1 == Capacity ? 0 : write + 1;
        if (next == read_.load(std::memory_order_acquire)) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        items_[write] = item;
        write_.store(next, std::memory_order_release);
        return true;
    }
    /// Reader side: moves the oldest item into `item`; false when there is none.
    bool Pop(Item& item) noexcept {
        const std::size_t read = read_.load(std::memory_order_relaxed);
        if (read == write_.load(std::memory_order_acquire)) {
            return false;
        }
        item = items_[read];
        read_.store(read + 1 == Capacity ? 0 : read + 1, std::memory_order_release);
        return true;
    }
    /// Items refused because the ring was full (any thread).
    std::uint64_t Dropped() const noexcept { return dropped_.load(std::memory_order_relaxed); }

private:
    std::array<Item, Capacity> items_{};
    std::atomic<std::size_t> write_{0};
    std::atomic<std::size_t> read_{0};
    std::atomic<std::uint64_t> dropped_{0};
};
