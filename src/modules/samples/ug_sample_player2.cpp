/*
 * Plays one SoundFont note per unit, with clones sharing the bank of the unit they came from.
 * VoiceNoteOn sets up the zone, starts the envelope and tunes the step; Generate passes each
 * sounding stretch to Render, which scales the sample by the envelope until one of them ends.
 * EndVoice then silences the outputs and hands the voice back. Having a zone is what tells a
 * sounding voice from an idle one.
 */
#include "modules/samples/ug_sample_player2.h"

#include <algorithm>
#include <cmath>

#include "document/model/CControl.h"
#include "engine/core/SampleSpan.h"
#include "engine/core/connector.h"
#include "engine/voices/ug_container.h"

namespace {

enum Plug : int { kMidiIn, kLeft, kRight, kBank, kPatch };

// Numbers of the zone values that shape the envelope: the times are in timecents, the sustain is a
// drop from full level in thousandths.
enum Generator : int { kAttackVolume = 34, kDecayVolume = 36, kSustainVolume = 37, kReleaseVolume = 38 };

constexpr const char* kBankHint =
    "Provides external choice of bank. NOTE: Changing bank via external control only works while audio engine is running";
constexpr const char* kPatchHint =
    "Provides external choice of patch. NOTE: Changing patch via external control only works while audio engine is running";

/// Seconds of a time given in timecents.
float Seconds(int timecents) noexcept { return std::exp2(static_cast<float>(timecents) / 1200.0f); }

} // namespace

ug_sample_player2::ug_sample_player2() {
    // Every channel's notes reach the player; each channel plays its own slot.
    channel = -1;
}

ug_base* ug_sample_player2::Clone(CUGLookupList& lookup) {
    auto* clone = static_cast<ug_sample_player2*>(ug_notesource::Clone(lookup));
    clone->prototype_ = this;
    return clone;
}

void ug_sample_player2::ListInterface(InterfaceObjectArray& list) {
    list.Add(midiIn, "MIDI In", DR_IN, "0");
    list.Add(left_, "Left Out", DR_OUT);
    list.Add(right_, "Right Out", DR_OUT);
    list.Add(bank_, "Bank", DR_IN, "0", "1,2,3", 0, kBankHint);
    list.Add(patch_, "Patch", DR_IN, "0", "1,2,3", 0, kPatchHint);
}

// This is 2^-7.667, about 0.0049 s or some 217 samples at 44100 Hz, a brief fade rather than a
// hard cut.
float ug_sample_player2::HardReleaseSeconds() noexcept { return std::exp2(-1.0f - 20.0f / 3.0f); }

void ug_sample_player2::Open() {
    ug_notesource::Open();
    OpenSoundfontUser(*this);
    if (prototype_) {
        ShareBank(*prototype_);
    } else {
        // A module's panel value replaces a name given through SetFileName; without a CControl
        // that name stands.
        if (const auto* control = dynamic_cast<const CControl*>(documentModule)) {
            fileName_ = control->ProgramValueText(-1);
        }
        AttachBank(*this, fileName_, bank_, patch_);
    }
    envelope_ = VolumeEnvelope();
    ClearZone();
}

void ug_sample_player2::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    const int index = c->to->Index();
    // Clones share the master's channel slots, so the master's change serves them too. The plugs
    // set slot 0 only.
    if (IsMaster() && (index == kBank || index == kPatch)) {
        SelectBank(0, bank_);
        SelectProgram(0, patch_);
    }
    ug_notesource::OnPlugStateChange(time, c, newState);
}

void ug_sample_player2::OnProgramChange(int midiChannel, int program) noexcept {
    SelectProgram(midiChannel, program);
}

void ug_sample_player2::OnBankSelect(int midiChannel, int value) noexcept { SelectBank(midiChannel, value); }

void ug_sample_player2::VoiceNoteOn(int midiChannel, int note, int velocity) noexcept {
    ug_notesource::VoiceNoteOn(midiChannel, note, velocity);
    // Without a zone for this key and velocity the voice stays idle, and the fresh countdown lets
    // Generate clear the outputs.
    if (!SetUpZone(midiChannel, note, velocity)) {
        envelope_ = VolumeEnvelope();
        plug(kLeft)->TransmitState(clock, ST_STOP);
        plug(kRight)->TransmitState(clock, ST_STOP);
        ResetStaticCountdown();
        return;
    }
    const Jzone& zone = *Zone();
    // A time of -1200 timecents lasts 0.5 s. A sustain value of 250 gives level 0.75, and Start
    // limits values past 1000 to level 0.
    envelope_.Start(Seconds(zone.Generator(kAttackVolume)), Seconds(zone.Generator(kDecayVolume)),
                    1.0f - static_cast<float>(zone.Generator(kSustainVolume)) / 1000.0f,
                    Seconds(zone.Generator(kReleaseVolume)), SampleRate());
    // The mask keeps the index within 16 channels. A bend already in force applies from the note's
    // first sample.
    const ChannelState& state = channelState[midiChannel & 15];
    Retune(state.bend * state.bendRange);
    plug(kLeft)->TransmitState(clock, ST_RUN);
    plug(kRight)->TransmitState(clock, ST_RUN);
}

void ug_sample_player2::Retune(float bendSemitones) noexcept {
    // Note 72 on root key 60, with no bend or tuning, gives 2^(12/12), a ratio of 2.
    SetRatio(std::exp2((bendSemitones + voiceNote - RootKey() + Tuning()) / 12.0), SampleRate());
}

void ug_sample_player2::VoiceNoteOff(int, int, int) noexcept {
    Release();
    envelope_.NoteOff();
}

void ug_sample_player2::VoiceRetriggerOff(int, int, int) noexcept {
    Release();
    envelope_.ReleaseIn(HardReleaseSeconds());
}

void ug_sample_player2::OnPitchBend(float value) noexcept {
    if (HasZone()) Retune(value * channelState[voiceChannel & 15].bendRange);
}

void ug_sample_player2::Generate(int offset, int count) noexcept {
    if (!HasZone()) {
        // The outputs hold silence once written; the unit stays listed to hear its next note.
        if (staticCountdown > 0) {
            FillSpan(left_ + offset, count, 0.0f);
            FillSpan(right_ + offset, count, 0.0f);
            staticCountdown -= count;
        }
        return;
    }
    if (Stereo()) {
        Render<true>(offset, count);
    } else {
        Render<false>(offset, count);
    }
}

template <bool Stereo>
void ug_sample_player2::Render(int offset, int count) noexcept {
    float* const left = left_;
    float* const right = right_;
    const int end = offset + count;
    for (int i = offset; i < end; ++i) {
        const float level = envelope_.Step();
        // The envelope is tested first, so the sample is not advanced once the level has ended.
        // EndVoice clears the zone, so the loop must stop here.
        if (envelope_.Ended() || !Advance()) {
            EndVoice(offset, i, end);
            return;
        }
        const float primary = ReadPrimary() * level;
        left[i] = Stereo ? ReadSecondary() * level : primary;
        right[i] = primary;
    }
}

void ug_sample_player2::EndVoice(int offset, int position, int end) noexcept {
    std::fill(left_ + position, left_ + end, 0.0f);
    std::fill(right_ + position, right_ + end, 0.0f);
    // The stop is stamped with the sample where the silence begins.
    const std::uint32_t time = clock + static_cast<std::uint32_t>(position - offset);
    plug(kLeft)->TransmitState(time, ST_STOP);
    plug(kRight)->TransmitState(time, ST_STOP);
    // From here on Generate takes its idle branch, which needs the countdown to go on writing
    // zeros.
    ClearZone();
    ResetStaticCountdown();
    container->ClearVoiceNote(this);
}
