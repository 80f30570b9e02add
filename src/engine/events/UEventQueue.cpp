/*
 * Keeps records in a singly linked list sorted by time, with head_ and tail_ both null when it is
 * empty. Insertion and removal work on a pointer to the link that leads to a record, so the head
 * needs no case of its own. The bulk removals share RemoveIf and differ only in their predicate.
 */
#include "engine/events/UEventQueue.h"

#include "engine/events/SampleTime.h"

UEventQueue::~UEventQueue() {
    while (ug_event* event = PopFront()) {
        delete event;
    }
}

void UEventQueue::Insert(ug_event* event) noexcept {
    ug_event** link = &head_;
    // Equal times count as not before: with 10 and 20 queued, a new 20 is appended, while a new 15
    // walks the list and stops ahead of the 20.
    if (tail_ && !TimeBefore(event->time, tail_->time)) {
        link = &tail_->next_;
    } else {
        while (*link && !TimeBefore(event->time, (*link)->time)) {
            link = &(*link)->next_;
        }
    }
    event->next_ = *link;
    *link = event;
    if (!event->next_) {
        tail_ = event;
    }
}

ug_event* UEventQueue::PopFront() noexcept {
    ug_event* event = head_;
    if (event) {
        head_ = event->next_;
        event->next_ = nullptr;
        if (!head_) {
            tail_ = nullptr;
        }
    }
    return event;
}

void UEventQueue::DeleteAll(UEventPool& pool) noexcept {
    while (ug_event* event = PopFront()) {
        pool.Release(event);
    }
}

template <class Predicate>
void UEventQueue::RemoveIf(Predicate remove, UEventPool& pool) noexcept {
    // Rebuilt during the walk as the last record kept, so it stays null if all of them go.
    tail_ = nullptr;
    ug_event** link = &head_;
    while (ug_event* event = *link) {
        if (remove(*event)) {
            *link = event->next_;
            // Must follow the unlinking, because Release overwrites next_ with the pool's own
            // link.
            pool.Release(event);
        } else {
            tail_ = event;
            link = &event->next_;
        }
    }
}

void UEventQueue::DropStateChanges(const void* connector, UEventPool& pool) noexcept {
    RemoveIf(
        [connector](const ug_event& e) {
            return e.type == UET_STAT_CHANGE && e.extra == connector;
        },
        pool);
}

void UEventQueue::PruneStaleStateChanges(const void* connector, std::uint32_t blockStart,
                                         UEventPool& pool) noexcept {
    bool keptFirst = false;
    RemoveIf(
        [&](const ug_event& e) {
            if (e.type != UET_STAT_CHANGE || e.extra != connector ||
                !TimeBefore(e.time, blockStart)) {
                return false;
            }
            if (!keptFirst) {
                keptFirst = true;
                return false;
            }
            return true;
        },
        pool);
}

void UEventQueue::MoveEarlierEventsTo(std::uint32_t time) noexcept {
    // The list is sorted, so the walk can stop at the first event that is not earlier. With time
    // 50, events at 10, 30 and 70 become 50, 50 and 70.
    for (ug_event* event = head_; event && TimeBefore(event->time, time); event = event->next_) {
        event->time = time;
    }
}
