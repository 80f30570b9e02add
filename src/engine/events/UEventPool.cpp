/*
 * Keeps free event records in two chains. The thread that acquires and releases uses free_ without
 * synchronization, while refills splice whole chains onto the atomic handedOver_. Acquire moves
 * everything from the second chain to the first once the first runs dry, so the two sides share
 * only that one pointer and the relaxed counters.
 */
#include "engine/events/UEventPool.h"

#include <new>

UEventPool::UEventPool(int reserve) : reserve_(reserve) {
    RefillOffAudioThread();
}

UEventPool::~UEventPool() {
    DeleteChain(free_);
    DeleteChain(handedOver_.load(std::memory_order_acquire));
}

void UEventPool::DeleteChain(ug_event* head) noexcept {
    while (head) {
        ug_event* next = head->next_;
        delete head;
        head = next;
    }
}

ug_event* UEventPool::Acquire(std::uint32_t time, int type, std::int32_t parm1,
                              std::uint32_t parm2, void* extra) noexcept {
    if (!free_) {
        // Taking the whole chain at once cannot suffer from a record being reused between
        // reading and swapping the head, which popping single records from a shared stack could.
        free_ = handedOver_.exchange(nullptr, std::memory_order_acquire);
    }
    ug_event* event = free_;
    if (event) {
        free_ = event->next_;
        freeCount_.fetch_sub(1, std::memory_order_relaxed);
    } else {
        event = new (std::nothrow) ug_event;
        if (!event) {
            return nullptr;
        }
        // A separate load and store is enough because only the acquiring thread writes this
        // counter.
        fallbacks_.store(fallbacks_.load(std::memory_order_relaxed) + 1,
                         std::memory_order_relaxed);
    }
    event->time = time;
    event->type = type;
    event->parm1 = parm1;
    event->parm2 = parm2;
    event->extra = extra;
    // Clears whatever binding the record's previous use left, since Release does not reset any
    // field but the link.
    event->call_ = UMemberCall();
    event->next_ = nullptr;
    return event;
}

void UEventPool::Release(ug_event* event) noexcept {
    event->next_ = free_;
    free_ = event;
    freeCount_.fetch_add(1, std::memory_order_relaxed);
}

void UEventPool::RefillOffAudioThread() {
    // With a reserve of 512 and 500 free records, 12 are made. Released fallback records count
    // too, so after a burst this can be negative.
    const int missing = reserve_ - freeCount_.load(std::memory_order_relaxed);
    // Returning here also guarantees at least one pass of the loop, without which tail would be
    // null at the splice.
    if (missing <= 0) {
        return;
    }
    ug_event* head = nullptr;
    ug_event* tail = nullptr;
    try {
        for (int i = 0; i < missing; ++i) {
            ug_event* event = new ug_event;
            event->next_ = head;
            head = event;
            if (!tail) {
                tail = event;
            }
        }
    } catch (...) {
        DeleteChain(head);
        throw;
    }
    // A failed exchange writes the current head into tail->next_, so the new chain is already
    // linked correctly for the next try. The release order makes the records' contents visible to
    // the acquire in Acquire.
    tail->next_ = handedOver_.load(std::memory_order_relaxed);
    while (!handedOver_.compare_exchange_weak(tail->next_, head, std::memory_order_release,
                                              std::memory_order_relaxed)) {
    }
    freeCount_.fetch_add(missing, std::memory_order_relaxed);
}
