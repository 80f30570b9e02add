#pragma once
// The event records of one engine, recycled so that the audio thread does not touch the heap in
// the steady state.

#include <atomic>
#include <cstdint>

#include "engine/events/ug_event.h"

/// Event records for one engine, so that posting and handling events on the audio thread
/// takes no heap lock in the steady state. The audio thread takes records from and returns
/// them to a private free list. When that list is empty it first collects the records that
/// RefillOffAudioThread handed over, and only then falls back to the heap; such fallbacks are
/// counted so a diagnostic can tell that the reserve is too small. A record allocated that way
/// joins the pool when released, so the pool grows to the engine's largest burst.
///
/// Records are individual heap objects: whoever holds one may delete it outside the audio
/// thread (a queue that is destroyed with records in it does), so the pool never has to
/// outlive the queues.
///
/// Thread use: Acquire and Release on the thread that runs the engine; RefillOffAudioThread on
/// any other thread, also while the engine runs; construction and destruction while no one
/// else uses the pool.
class UEventPool {
public:
    static constexpr int kDefaultReserve = 512;

    explicit UEventPool(int reserve = kDefaultReserve);
    UEventPool(const UEventPool&) = delete;
    UEventPool& operator=(const UEventPool&) = delete;
    ~UEventPool();

    /// A record set to the given fields, with no call and no link. Null only when the pool is
    /// empty and the heap is exhausted; the caller then drops what it meant to post.
    ug_event* Acquire(std::uint32_t time, int type, std::int32_t parm1 = 0,
                      std::uint32_t parm2 = 0, void* extra = nullptr) noexcept;
    void Release(ug_event* event) noexcept;

    /// Tops the free records up to the reserve. Allocates, so it belongs to the engine's
    /// non-realtime side (engine start, idle calls); it never waits for the audio thread.
    void RefillOffAudioThread();

    std::uint64_t FallbackAllocations() const noexcept {
        return fallbacks_.load(std::memory_order_relaxed);
    }

private:
    static void DeleteChain(ug_event* head) noexcept;

    const int reserve_;
    ug_event* free_ = nullptr;                // the audio thread's own list
    std::atomic<ug_event*> handedOver_{nullptr}; // chains pushed by RefillOffAudioThread
    std::atomic<int> freeCount_{0};           // both lists together, approximately
    std::atomic<std::uint64_t> fallbacks_{0};
};
