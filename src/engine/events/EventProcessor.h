#pragma once
// The common base of everything that receives timed events (units and the audio master): its
// event queue and the sample time it has processed up to.

#include <cstdint>

#include "engine/events/UEventQueue.h"
#include "engine/events/ug_event.h"

class QvAudioMaster;

/// Something that receives timed events: every unit, and the audio master. It owns its queue of
/// pending events and keeps the sample time up to which it has processed, against which
/// arriving events are placed.
class EventProcessor {
public:
    explicit EventProcessor(QvAudioMaster* master);
    EventProcessor(const EventProcessor&) = delete;
    EventProcessor& operator=(const EventProcessor&) = delete;
    virtual ~EventProcessor() = default;

    virtual void HandleUINotify(int code, int value) noexcept {}
    virtual void HandleEvent(ug_event* event) noexcept {}

    UEventQueue queue;
    std::uint32_t flags = 0;
    std::uint32_t clock = 0;
    QvAudioMaster* master;
};
