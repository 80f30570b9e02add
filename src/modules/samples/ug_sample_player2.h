#pragma once
// The "Soundfont Player" module: a MIDI instrument playing a SoundFont bank, one voice per note.

#include <cstdint>
#include <string>

#include "engine/midi/ug_notesource.h"
#include "modules/samples/VolumeEnvelope.h"
#include "modules/samples/ug_soundfont_user.h"

/// A complete instrument: the MIDI notes it reads become voices, and each voice (this unit or
/// one of its clones) plays the zone of its note through the bank's simple volume envelope.
/// The master loads the bank; its clones share it and its channel slots.
class ug_sample_player2 : public ug_notesource, public ug_soundfont_user {
public:
    ug_sample_player2();

    ug_base* Create() override { return new ug_sample_player2; }
    ug_base* Clone(CUGLookupList& lookup) override;
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;
    void OnProgramChange(int channel, int program) noexcept override;
    void OnBankSelect(int channel, int value) noexcept override;
    void VoiceNoteOn(int channel, int note, int velocity) noexcept override;
    void VoiceNoteOff(int channel, int note, int velocity) noexcept override;
    /// The same note started again on another voice: this one fades out at once.
    void VoiceRetriggerOff(int channel, int note, int velocity) noexcept override;
    void OnPitchBend(float value) noexcept override;
    void Generate(int offset, int count) noexcept override;

    /// How long a voice taken for another note takes to fall silent, in seconds.
    static float HardReleaseSeconds() noexcept;
    /// The bank file, for a player built without a document module (the module keeps it as
    /// its panel value, read when the unit opens).
    void SetFileName(const std::string& name) { fileName_ = name; }
    const VolumeEnvelope& Envelope() const noexcept { return envelope_; }

private:
    template <bool Stereo>
    void Render(int offset, int count) noexcept;
    /// Sets the step for the voice's key and the channel's bend.
    void Retune(float bendSemitones) noexcept;
    /// Silence from `position` to the end of the stretch, and the voice handed back.
    void EndVoice(int offset, int position, int end) noexcept;

    float* left_ = nullptr;
    float* right_ = nullptr;
    std::string fileName_;
    short bank_ = 0;
    short patch_ = 0;
    VolumeEnvelope envelope_;
    ug_sample_player2* prototype_ = nullptr;
};
