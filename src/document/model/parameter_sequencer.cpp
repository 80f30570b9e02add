/*
 * Turns the named values of a pattern sequencer into text and back, the index picking both the
 * table row and the switch case. Values are read from the sequencer on each call, and the fields
 * of a step go through its edited step, which may be null. A write parses the text, stores the
 * result, then publishes the score before announcing the change; rejected text returns before
 * either call.
 */
#include "document/model/parameter_sequencer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

#include "document/model/SequencerDocuments.h"
#include "document/registry/InterfaceObject.h"

namespace {

struct NamedValue {
    const char* name;
    int dataType;
    const char* choices;
};

// Rows stand in the order of the Which values, because which_ indexes this table directly; a row
// inserted in the middle would shift name, type and choices for those after it.
constexpr std::array<NamedValue, 11> kValues = {{
    {"BPM", DT_DOUBLE, ""},
    {"StepNum", DT_ENUM, "range 0,99"},
    {"StepCount", DT_ENUM, "range 1,32"},
    {"Bar", DT_ENUM, "range 0,99"},
    {"Pattern", DT_ENUM, "range -1,99"},
    {"Note", DT_TEXT, ""},
    {"Velocity", DT_ENUM, "range 0,127"},
    {"Modulation", DT_ENUM, "range 0,127"},
    {"Mode", DT_ENUM, "Patt Mode,Song Mode"},
    {"Beat", DT_DOUBLE, ""},
    {"Slide", DT_BOOL, ""},
}};

// A letter's offset is its semitone above C, with blanks where the sharps lie: D is at 2, G at 7.
constexpr const char* kNoteLetters = "C D EF G A B";

// Reads a number from the front and ignores what follows, so "12x" gives 12. Text that does not
// start with a number gives nothing, so it cannot pass for a zero.
std::optional<double> NumberOf(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

} // namespace

std::string parameter_sequencer::Name() const { return kValues[which_].name; }

int parameter_sequencer::DataType() const { return kValues[which_].dataType; }

std::string parameter_sequencer::ChoiceListText() const { return kValues[which_].choices; }

std::string parameter_sequencer::ValueText() const {
    const int pattern = sequencer_.currentPattern;
    const SequencerStep* step = sequencer_.EditedStep();
    switch (which_) {
        case kTempo: {
            char text[32];
            std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(sequencer_.tempo));
            return text;
        }
        case kStepNumber: return std::to_string(sequencer_.editStep);
        case kStepCount: return std::to_string(sequencer_.stepCounts[static_cast<std::size_t>(pattern)]);
        case kBar: return std::to_string(sequencer_.songEditPosition);
        case kPattern: return std::to_string(pattern);
        case kNote: return step ? NoteName(step->note) : std::string();
        case kVelocity: return step ? std::to_string(step->velocity) : std::string();
        case kModulation: return step ? std::to_string(step->modulation) : std::string();
        case kMode: return sequencer_.songMode ? "1" : "0";
        // The beat is kept in hundredths, so 250 stands for 2.5.
        case kBeat: return std::to_string(sequencer_.beat * 0.01);
        case kSlide: return step && step->slide ? "1" : "0";
    }
    return {};
}

void parameter_sequencer::SetValueText(const std::string& text) {
    SequencerStep* step = sequencer_.EditedStep();
    if (which_ == kNote) {
        // A dash stores -1, a rest. NoteNumber also gives -1 for bad text, so the next line looks
        // at the text again to tell the two apart.
        const int note = text == "-" ? -1 : NoteNumber(text);
        if (step == nullptr || (note < 0 && text != "-")) return;
        step->note = note;
    } else {
        const auto number = NumberOf(text);
        if (!number) return;
        // Clamped first, since converting a double beyond the range of int is undefined. The cast
        // drops the fraction: 3.9 becomes 3.
        const auto whole = static_cast<int>(std::clamp(*number, -1e6, 1e6));
        const int pattern = sequencer_.currentPattern;
        switch (which_) {
            case kTempo: sequencer_.tempo = static_cast<float>(std::clamp(*number, 1.0, 300.0)); break;
            case kStepNumber: sequencer_.editStep = std::clamp(whole, 0, kSequencerSteps - 1); break;
            case kStepCount:
                sequencer_.stepCounts[static_cast<std::size_t>(pattern)] = std::clamp(whole, 1, kSequencerSteps);
                break;
            case kBar: sequencer_.songEditPosition = std::clamp(whole, 0, kSongListLength - 1); break;
            case kPattern: sequencer_.ChoosePattern(whole); break;
            case kVelocity:
            case kModulation:
                if (step == nullptr) return;
                (which_ == kVelocity ? step->velocity : step->modulation) = std::clamp(whole, 0, 127);
                break;
            case kMode: sequencer_.songMode = whole != 0; break;
            case kSlide:
                if (step == nullptr) return;
                step->slide = whole != 0;
                break;
            case kNote:
            case kBeat: return;
        }
    }
    sequencer_.PublishScore();
    ValueChanged();
}

int parameter_sequencer::NoteNumber(const std::string& name) {
    if (name.empty()) return -1;
    const char* letter = std::char_traits<char>::find(kNoteLetters, 12, static_cast<char>(std::toupper(name[0])));
    // A blank as first character would match a gap between the letters, so it is refused too.
    if (letter == nullptr || *letter == ' ') return -1;
    int semitone = static_cast<int>(letter - kNoteLetters);
    std::size_t at = 1;
    if (at < name.size() && name[at] == '#') {
        // No wrap at the octave's end: "B#3" counts as 12 and gives 60, the same as "C4".
        ++semitone;
        ++at;
    }
    int octave = 0;
    const auto [end, error] = std::from_chars(name.data() + at, name.data() + name.size(), octave);
    // The octave must fill the rest of the text, so "C4x" and a bare "C" are refused.
    if (error != std::errc() || end != name.data() + name.size() || at == name.size()) return -1;
    // "G9" gives (9 + 1) * 12 + 7 = 127, the highest note; "G#9" gives 128 and is refused.
    const int note = (octave + 1) * 12 + semitone;
    return note >= 0 && note <= 127 ? note : -1;
}

std::string parameter_sequencer::NoteName(int note) {
    if (note < 0 || note > 127) return "-";
    static constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // 61 gives index 1 and octave 5 - 1, hence "C#4"; 0 gives "C-1", which NoteNumber reads back
    // as 0.
    return kNames[note % 12] + std::to_string(note / 12 - 1);
}
