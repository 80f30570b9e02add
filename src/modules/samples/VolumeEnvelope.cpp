#include "modules/samples/VolumeEnvelope.h"

#include <algorithm>

namespace {

/// The longest segment counted in samples; an absurd time must not overflow the count.
constexpr float kLongestSegment = 1.0e9f;

} // namespace

float VolumeEnvelope::Samples(float seconds) const noexcept {
    const float samples = seconds * sampleRate_;
    // Also catches a time that is not a number.
    return samples > 1.0f ? std::min(samples, kLongestSegment) : 1.0f;
}

void VolumeEnvelope::Start(float attack, float decay, float sustain, float release, float sampleRate) noexcept {
    sampleRate_ = sampleRate;
    sustain_ = std::clamp(sustain, 0.0f, 1.0f);
    decaySamples_ = Samples(decay);
    releaseSamples_ = Samples(release);
    level_ = 0.0f;
    MoveTo(kAttack, 1.0f, Samples(attack));
}

void VolumeEnvelope::MoveTo(Stage stage, float target, float samples) noexcept {
    stage_ = stage;
    target_ = target;
    remaining_ = static_cast<int>(samples);
    step_ = (target - level_) / static_cast<float>(remaining_);
}

void VolumeEnvelope::ReleaseOver(float samples) noexcept {
    if (stage_ == kAttack || stage_ == kDecay || stage_ == kHold) MoveTo(kRelease, 0.0f, samples);
}

void VolumeEnvelope::NextStage() noexcept {
    level_ = target_;
    switch (stage_) {
    case kAttack:
        MoveTo(kDecay, sustain_, decaySamples_);
        break;
    case kDecay:
        // With no sustain level the note has nothing left to hold.
        stage_ = sustain_ > 0.0f ? kHold : kEnded;
        break;
    case kRelease:
        stage_ = kEnded;
        break;
    default:
        break;
    }
}
