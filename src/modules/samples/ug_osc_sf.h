#pragma once
// The "Soundfont Oscillator" module: a sample from a SoundFont bank, started by a gate and
// pitched by a 1 V per octave input, inside a voice.

#include <cstdint>
#include <string>

#include "engine/core/ug_base.h"
#include "modules/samples/ug_soundfont_user.h"

/// Plays the zone of a SoundFont bank that the pitch and velocity choose when its gate rises,
/// and keeps bending it with the pitch input while it plays. It has no envelope: the sample
/// plays to its end, or loops while it may.
class ug_osc_sf : public ug_base, public ug_soundfont_user {
public:
    ug_base* Create() override { return new ug_osc_sf; }
    ug_base* Clone(CUGLookupList& lookup) override;
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    bool Playing() const noexcept { return HasZone(); }

private:
    /// Chooses the routine for the current gate and pitch states and the zone's channels.
    void ChooseRoutine() noexcept;
    void StartNote(std::uint32_t time, int position) noexcept;
    void EndNote(std::uint32_t time) noexcept;
    /// The step for a pitch value, from the pitch at which the zone plays its recording as is.
    void FollowPitch(float pitch) noexcept;
    void Silent(int offset, int count) noexcept;
    template <bool GateRuns, bool PitchRuns>
    void Play(int offset, int count) noexcept;

    std::string fileName_;
    short bank_ = 0;
    short patch_ = 0;
    float* gate_ = nullptr;
    float* pitch_ = nullptr;
    float* velocity_ = nullptr;
    float* left_ = nullptr;
    float* right_ = nullptr;
    bool gateHigh_ = false;
    /// The pitch at which the zone plays its recording unchanged.
    double basePitch_ = 0.5;
    ug_osc_sf* prototype_ = nullptr;
};
