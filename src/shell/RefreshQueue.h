#pragma once
// The document objects waiting for the user-interface thread to catch up with the engine, queued
// from the audio thread under a lock held only for linking one object.

#include <mutex>

#include "document/model/Refreshable.h"

/// The objects whose user-interface side must catch up with the engine. The audio thread adds
/// to it under a short lock (the only lock the engine takes, and never for longer than linking
/// one object); the user-interface thread takes the whole list at once and refreshes each
/// object outside the lock, so a refresh never holds up the audio thread.
class RefreshQueue {
public:
    void Queue(Refreshable* object) noexcept;
    /// Refreshes every queued object, oldest first; each is unmarked before its refresh, so a
    /// change made meanwhile queues it again.
    void Drain();
    /// Forgets the queue without refreshing.
    void Clear() noexcept;

private:
    Refreshable* Take() noexcept;

    std::mutex mutex_;
    Refreshable* head_ = nullptr;
    Refreshable* tail_ = nullptr;
};
