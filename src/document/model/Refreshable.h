#pragma once
// Lets the user-interface thread bring document objects up to date after the engine changed their
// units, without the audio thread allocating or queueing an object twice.

class RefreshQueue;

/// A document object whose state the engine can change (a control moved by the host, by MIDI
/// or by automation). The engine queues it; the user-interface thread then lets it read its
/// unit's state. The queue links its entries through the objects themselves, so queueing from
/// the audio thread never allocates, and an object is queued at most once.
class Refreshable {
public:
    Refreshable() = default;
    Refreshable(const Refreshable&) = delete;
    Refreshable& operator=(const Refreshable&) = delete;
    virtual ~Refreshable() = default;

    /// Brings the object up to date with its engine unit.
    virtual void Refresh() = 0;

private:
    friend class RefreshQueue;
    Refreshable* nextQueued_ = nullptr;
    bool queued_ = false;
};
