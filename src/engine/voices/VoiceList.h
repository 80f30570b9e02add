#pragma once
// The voices of a container, each with the units that play one note and the note it plays, so
// that a patch can sound several notes at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ug_base.h"

class ug_notesource;

/// The units of one voice of a container and the note it plays. Voice 0 holds every unit the
/// container has; further voices hold the clones that play further notes at once. A voice owns
/// its units.
class Voice {
public:
    /// The note-off time of a voice whose note is held.
    static constexpr std::uint32_t kHeld = 2147483647;

    explicit Voice(int index) : index(index) {}

    std::vector<std::unique_ptr<ug_base>> units;
    ug_notesource* noteSource = nullptr;
    std::uint32_t noteOffTime = 0;
    std::uint32_t noteOnTime = 0;
    short channel = 0;
    short note = 0;      // 0 before the first note (a drum voice: its drum's number)
    bool retriggered = false;
    int index;
    bool suspended = false;
    bool open = false;
    bool sustained = false;
};

/// The voices of a container, so a patch can play several notes at once.
class VoiceList {
public:
    VoiceList() { voices.push_back(std::make_unique<Voice>(0)); }

    Voice* LastVoice() const noexcept { return voices.back().get(); }

    std::vector<std::unique_ptr<Voice>> voices;
    short polyphony = 8;
};
