#pragma once
// The simple volume envelope of a SoundFont voice: linear attack, decay, hold and release.

/// A level that moves in straight segments: attack to full, decay to the sustain level, hold
/// there until released, then release to nothing. A segment of T seconds lasts max(T x rate, 1)
/// samples and lands exactly on its target.
class VolumeEnvelope {
public:
    enum Stage { kIdle, kAttack, kDecay, kHold, kRelease, kEnded };

    /// Starts the attack from silence. Times in seconds, sustain as a level 0 to 1.
    void Start(float attack, float decay, float sustain, float release, float sampleRate) noexcept;
    /// Releases over the envelope's release time (nothing once released or ended).
    void NoteOff() noexcept { ReleaseOver(releaseSamples_); }
    /// Releases over `seconds`, whatever the envelope's own release time.
    void ReleaseIn(float seconds) noexcept { ReleaseOver(Samples(seconds)); }
    /// One sample on; the level to apply to it.
    float Step() noexcept {
        if (remaining_ > 0) {
            level_ += step_;
            if (--remaining_ == 0) NextStage();
        }
        return level_;
    }
    Stage CurrentStage() const noexcept { return stage_; }
    bool Ended() const noexcept { return stage_ == kEnded; }
    float Level() const noexcept { return level_; }

private:
    float Samples(float seconds) const noexcept;
    void MoveTo(Stage stage, float target, float samples) noexcept;
    void ReleaseOver(float samples) noexcept;
    void NextStage() noexcept;

    Stage stage_ = kIdle;
    float level_ = 0.0f;
    float target_ = 0.0f;
    float step_ = 0.0f;
    int remaining_ = 0;
    float sampleRate_ = 44100.0f;
    float decaySamples_ = 1.0f;
    float releaseSamples_ = 1.0f;
    float sustain_ = 1.0f;
};
