#pragma once

// Public API
//   class Voice
//       explicit Voice(int index);
//       std::vector<std::unique_ptr<ug_base>> units;  // owned, in processing order
//       int index;
//   class VoiceList
//       VoiceList();                                  // creates voice 0
//       std::vector<std::unique_ptr<Voice>> voices;
//       short polyphony = 8;
//       Voice* LastVoice() const noexcept;

#include <memory>
#include <vector>

#include "engine/ug_base.h"

/// The units of one voice of a container. Voice 0 holds every unit the container has; further
/// voices hold the clones that play further notes at once. A voice owns its units.
class Voice {
public:
    explicit Voice(int index) : index(index) {}

    std::vector<std::unique_ptr<ug_base>> units;
    int index;
};

/// The voices of a container, so a patch can play several notes at once.
class VoiceList {
public:
    VoiceList() { voices.push_back(std::make_unique<Voice>(0)); }

    Voice* LastVoice() const noexcept { return voices.back().get(); }

    std::vector<std::unique_ptr<Voice>> voices;
    short polyphony = 8;
};
