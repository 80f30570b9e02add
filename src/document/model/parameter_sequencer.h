#pragma once
// The values a sequencer's panel display edits: its tempo, the pattern and step being edited,
// the fields of that step, the song position and mode, and the beat indicator.

#include <string>

#include "document/parameters/generic_parameter.h"

class CPattSeq;

/// One named value of a pattern sequencer, chosen by index. Every change reaches the engine at
/// once (the module hands its new score over); the step values exist on the step sequencer only.
class parameter_sequencer : public generic_parameter {
public:
    enum Which {
        kTempo = 0,
        kStepNumber = 1,
        kStepCount = 2,
        kBar = 3,
        kPattern = 4,
        kNote = 5,
        kVelocity = 6,
        kModulation = 7,
        kMode = 8,
        kBeat = 9,
        kSlide = 10,
    };

    parameter_sequencer(CPattSeq& sequencer, Which which) : sequencer_(sequencer), which_(which) {}

    std::string Name() const override;
    int DataType() const override;
    std::string ValueText() const override;
    /// A value outside its range is brought into it; text that is no value changes nothing.
    void SetValueText(const std::string& text) override;
    std::string ChoiceListText() const override;

    std::string UnitLabel() const override { return {}; }
    std::uint8_t KindByte() const override { return 0; }
    bool IsShown() const override { return true; }
    bool IsEditable() const override { return which_ != kBeat; }
    std::string HintText() const override { return {}; }
    bool ChoicesShownAsList() const override { return which_ == kMode; }
    bool HasChoices() const override { return !ChoiceListText().empty(); }

    /// The MIDI note number of a note name: a letter A to G, optionally "#", and an octave
    /// number, with C4 being 60; -1 when the text is no note name.
    static int NoteNumber(const std::string& name);
    /// The name of a MIDI note number ("C4" for 60); a rest is "-".
    static std::string NoteName(int note);

private:
    CPattSeq& sequencer_;
    Which which_;
};
