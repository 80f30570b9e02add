/*
 * Links waiting objects through their own fields, so queuing allocates nothing; one mutex guards
 * links and marks.
 */
#include "shell/RefreshQueue.h"

void RefreshQueue::Queue(Refreshable* object) noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Linking a waiting object twice would cut off those behind it.
    if (object->queued_) return;
    object->queued_ = true;
    object->nextQueued_ = nullptr;
    (tail_ ? tail_->nextQueued_ : head_) = object;
    tail_ = object;
}

Refreshable* RefreshQueue::Take() noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    Refreshable* object = head_;
    if (object) {
        head_ = object->nextQueued_;
        // With a stale tail_, the next Queue would leave head_ null.
        if (!head_) tail_ = nullptr;
        object->queued_ = false;
    }
    return object;
}

void RefreshQueue::Drain() {
    while (Refreshable* object = Take()) object->Refresh();
}

void RefreshQueue::Clear() noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A mark left set would bar the object from later queuing.
    for (Refreshable* object = head_; object; object = object->nextQueued_) object->queued_ = false;
    head_ = tail_ = nullptr;
}
