#pragma once
// What both sample players share: the bank and its channel slots, the zone a note plays, and
// reading the zone's samples at a pitch with the windowed-sinc kernel.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "document/soundfont/CSoundfontBank.h"
#include "document/soundfont/SampleIndication.h"

class ug_base;
class ULookup;

/// The sample-playing half of a player. It holds a shared bank, the program and bank chosen
/// for each of the 16 channel slots, and the read position of one note: a whole-sample
/// position in 64 bits (it can never overflow, whatever the file's offsets) and a 24-bit
/// fraction stepped by an 8.24 fixed-point increment.
class ug_soundfont_user {
public:
    /// The program and bank chosen for each MIDI channel, and the preset they find.
    struct ChannelSlots {
        static constexpr short kNone = 255;
        std::array<short, 16> program;
        std::array<short, 16> bank;
        std::array<const SoundfontPreset*, 16> preset{};
        ChannelSlots() {
            program.fill(kNone);
            bank.fill(0);
        }
    };

    /// Output of a full-scale 16-bit sample (2.5 V).
    static constexpr float kFullScale = 0.25f;

    /// Loads (or shares) the bank the patch names and points every slot at its bank and
    /// program, slot 9 at the percussion bank; reports through the unit when it cannot.
    void AttachBank(ug_base& unit, const std::string& fileName, int bank, int program);
    /// Plays the bank another player of the same module loaded, through that player's slots.
    void ShareBank(ug_soundfont_user& owner) noexcept;

    /// Chooses a program or a bank for a slot; nothing when unchanged.
    void SelectProgram(int slot, int program) noexcept;
    void SelectBank(int slot, int bank) noexcept;

    /// Finds the zone of the note in the slot's preset and sets up reading it from its start.
    /// False (and no zone) when the slot has none or the zone only names a ROM sample; either
    /// way the module's panel learns whether the note found a sample.
    bool SetUpZone(int slot, int key, int velocity) noexcept;
    void ClearZone() noexcept { zone_ = nullptr; }
    bool HasZone() const noexcept { return zone_ != nullptr; }
    bool Stereo() const noexcept { return stereo_; }

    /// The key the zone's recording sounds at (overridden by the zone), and its tuning in
    /// semitones.
    int RootKey() const noexcept;
    double Tuning() const noexcept;
    /// Sets the step to `ratio` recorded samples per output sample at this rate, kept inside
    /// what the 8.24 step can hold; the first read after SetUpZone is exactly the start.
    void SetRatio(double ratio, float sampleRate) noexcept;
    /// Marks the note released: a zone that loops until release plays on to its end.
    void Release() noexcept { released_ = true; }

    /// Moves one output sample on. False when the note has run past the end of its sample.
    bool Advance() noexcept;
    /// The interpolated value of the primary (right, or only) channel and of the secondary.
    float ReadPrimary() const noexcept { return Read(position_); }
    float ReadSecondary() const noexcept { return Read(position_ + secondaryOffset_); }

    const CSoundfontBank* Bank() const noexcept { return bank_.get(); }
    const Jzone* Zone() const noexcept { return zone_; }
    ChannelSlots& Slots() noexcept { return *slots_; }

protected:
    /// Takes the kernel table and the module's sample indication; called from the unit's Open.
    void OpenSoundfontUser(const ug_base& unit);

private:
    bool FindPlayableZone(int slot, int key, int velocity) noexcept;
    float Read(std::int64_t position) const noexcept;
    /// The same near the ends of the sample data, where the kernel's window reaches past
    /// them: what lies outside reads as silence.
    float ReadNearEdge(std::int64_t position) const noexcept;

    std::shared_ptr<const CSoundfontBank> bank_;
    ChannelSlots ownSlots_;
    ChannelSlots* slots_ = &ownSlots_;
    const float* kernel_ = nullptr;
    SampleIndication* indication_ = nullptr;
    const std::int16_t* data_ = nullptr;
    std::int64_t dataSize_ = 0;

    const Jzone* zone_ = nullptr;
    const SampleHeader* recording_ = nullptr;
    bool stereo_ = false;
    /// Where the secondary channel's recording starts, from the primary's.
    std::int64_t secondaryOffset_ = 0;
    int loopMode_ = 0;
    bool released_ = false;
    std::int64_t position_ = 0;
    std::int64_t fraction_ = 0;
    std::uint32_t increment_ = 0;
    std::int64_t loopStart_ = 0;
    std::int64_t loopEnd_ = 0;
    std::int64_t end_ = 0;
    std::int64_t limit_ = 0;
};

inline bool ug_soundfont_user::Advance() noexcept {
    fraction_ += increment_;
    if (fraction_ <= 0xFFFFFF) return true;
    position_ += fraction_ >> 24;
    fraction_ &= 0xFFFFFF;
    if (position_ < limit_) return true;
    if (loopMode_ == 0 || (loopMode_ == 3 && released_)) {
        limit_ = end_;
        return position_ < end_;
    }
    // Overshooting the loop end by some samples resumes that many samples into the loop.
    position_ = loopStart_ + (position_ - loopEnd_) % (loopEnd_ - loopStart_);
    return true;
}

inline float ug_soundfont_user::Read(std::int64_t position) const noexcept {
    constexpr int kTaps = 8;
    const std::int64_t first = position - 3;
    if (first < 0 || first + kTaps > dataSize_) return ReadNearEdge(position);
    const auto phase = static_cast<std::uint32_t>(fraction_);
    const float* rowA = kernel_ + (phase >> 19) * kTaps;
    const float* rowB = rowA + kTaps;
    const std::int16_t* samples = data_ + first;
    float a = 0.0f;
    float b = 0.0f;
    for (int j = 0; j < kTaps; ++j) {
        a += samples[j] * rowA[j];
        b += samples[j] * rowB[j];
    }
    const float blend = static_cast<float>(phase & 0x7FFFF) * (1.0f / 524288.0f);
    return (a + (b - a) * blend) * (1.0f / 131072.0f);
}
