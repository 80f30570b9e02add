#pragma once
// A unit's pending events in time order, so that processing can stop at the next one due.

#include <cstdint>

#include "engine/events/SampleTime.h"
#include "engine/events/UEventPool.h"
#include "engine/events/ug_event.h"

/// The pending events of one unit in time order, so that processing can stop at the next due
/// event; events of equal time stay in posting order, so that, for example, two state changes
/// at one sample leave the later value. A singly linked list through the records: a unit's
/// queue is short because events are handled in the sub-block where they fall due, and the
/// tail pointer makes the common case, an event later than all queued ones, constant time.
///
/// The queue owns the records it holds. Removing operations return them to the pool given.
/// Used on the audio thread only, apart from destruction with the engine.
class UEventQueue {
public:
    UEventQueue() = default;
    UEventQueue(const UEventQueue&) = delete;
    UEventQueue& operator=(const UEventQueue&) = delete;
    ~UEventQueue();

    bool Empty() const noexcept { return head_ == nullptr; }
    ug_event* Front() const noexcept { return head_; }
    /// Whether an event is due before `time`, so that a stretch ending there would be split.
    bool HasEventBefore(std::uint32_t time) const noexcept { return head_ && TimeBefore(head_->time, time); }

    /// Inserts before the first event whose time is greater, else at the end.
    void Insert(ug_event* event) noexcept;
    ug_event* PopFront() noexcept;
    void DeleteAll(UEventPool& pool) noexcept;

    /// Removes every UET_STAT_CHANGE whose extra is `connector`: the connection is going away
    /// and no event may reach the unit for it afterwards.
    void DropStateChanges(const void* connector, UEventPool& pool) noexcept;

    /// For a suspended unit, which receives state changes but does not handle them: of the
    /// UET_STAT_CHANGEs of `connector` earlier than `blockStart` only the first stays. The
    /// queue of a sleeping voice so stays short, and when it resumes the last value posted
    /// still wins.
    void PruneStaleStateChanges(const void* connector, std::uint32_t blockStart,
                                UEventPool& pool) noexcept;

    /// Gives every event earlier than `time` that time, keeping their order: a unit that
    /// resumes handles what it missed at once, and no event lies before its clock.
    void MoveEarlierEventsTo(std::uint32_t time) noexcept;

private:
    template <class Predicate>
    void RemoveIf(Predicate remove, UEventPool& pool) noexcept;

    ug_event* head_ = nullptr;
    ug_event* tail_ = nullptr;
};
