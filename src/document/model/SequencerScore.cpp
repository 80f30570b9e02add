/*
 * Turns one pattern of a score into a bar of MIDI messages timed in clock ticks. FillBar empties
 * the bar and picks the note or drum form by the score's kind; that form walks the pattern's
 * steps, six ticks apart, and appends their messages. Each message is kept as its distance from
 * the one before, so messages must be appended in rising tick order.
 */
#include "document/model/SequencerScore.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kNoteOn = 0x90;
constexpr std::uint32_t kNoteOff = 0x80;
constexpr std::uint32_t kController = 0xB0;
constexpr std::uint32_t kModulationWheel = 1;

// Clamping keeps each data value within seven bits, so it cannot spill into the neighbouring byte:
// status 0x90, note 60 and velocity 100 pack to 0x643C90.
std::uint32_t Message(std::uint32_t status, int data1, int data2) noexcept {
    return status | static_cast<std::uint32_t>(std::clamp(data1, 0, 127)) << 8 |
           static_cast<std::uint32_t>(std::clamp(data2, 0, 127)) << 16;
}

} // namespace

void MidiBar::Clear(int newPattern) noexcept {
    count_ = 0;
    lastTick_ = 0;
    length = 0;
    pattern = newPattern;
}

void MidiBar::Append(int tick, std::uint32_t message) noexcept {
    if (count_ == kCapacity) return; // cannot happen with patterns of at most 32 steps
    events_[static_cast<std::size_t>(count_++)] = {static_cast<std::uint32_t>(tick - lastTick_), 0, message};
    lastTick_ = tick;
}

void SequencerScore::FillBar(int pattern, MidiBar& bar) const noexcept {
    // The bar keeps the number asked for, even when the last pattern stands in for it below.
    bar.Clear(pattern);
    if (pattern < 0) {
        bar.length = kTicksPerStep;
        return;
    }
    const int index = std::min(pattern, kSequencerPatterns - 1);
    if (kind == Kind::kDrums) {
        FillDrumBar(index, bar);
    } else {
        FillStepBar(index, bar);
    }
}

void SequencerScore::FillStepBar(int pattern, MidiBar& bar) const noexcept {
    const int count = std::clamp(stepCounts[static_cast<std::size_t>(pattern)], 0, kSequencerSteps);
    const auto& pattern_steps = steps[static_cast<std::size_t>(pattern)];
    // The note tied over from a sliding step, and the velocity it started with.
    int heldNote = -1;
    int heldVelocity = 0;
    for (int i = 0; i < count; ++i) {
        const SequencerStep& step = pattern_steps[static_cast<std::size_t>(i)];
        const int tick = i * kTicksPerStep;
        // Sent when the value changes, and at the first step regardless, as the bar cannot know
        // what was sent before it.
        if (i == 0 || step.modulation != pattern_steps[static_cast<std::size_t>(i - 1)].modulation) {
            bar.Append(tick, Message(kController, kModulationWheel, step.modulation));
        }
        if (step.note < 0) {
            if (heldNote >= 0) bar.Append(tick, Message(kNoteOff, heldNote, heldVelocity));
            heldNote = -1;
            continue;
        }
        int velocity = step.velocity;
        if (heldNote != step.note) {
            // The new note starts before the held one ends, at the same tick, so a slide leaves no
            // gap.
            bar.Append(tick, Message(kNoteOn, step.note, step.velocity));
            if (heldNote >= 0) bar.Append(tick, Message(kNoteOff, heldNote, heldVelocity));
        } else {
            velocity = heldVelocity; // the tied note goes on sounding
        }
        if (step.slide) {
            heldNote = step.note;
            heldVelocity = velocity;
        } else {
            bar.Append(tick + kTicksPerStep - 1, Message(kNoteOff, step.note, velocity));
            heldNote = -1;
        }
    }
    bar.length = count * kTicksPerStep;
    // A slide on the last step has no next step to end its note: with 16 steps the length is 96,
    // the note-off goes to tick 97 and the length becomes 97.
    if (heldNote >= 0) {
        bar.Append(bar.length + 1, Message(kNoteOff, heldNote, heldVelocity));
        bar.length += 1;
    }
}

void SequencerScore::FillDrumBar(int pattern, MidiBar& bar) const noexcept {
    const int count = std::clamp(stepCounts[static_cast<std::size_t>(pattern)], 0, kSequencerSteps);
    const auto& pattern_steps = drumSteps[static_cast<std::size_t>(pattern)];
    for (int i = 0; i < count; ++i) {
        const auto rows = static_cast<std::uint32_t>(pattern_steps[static_cast<std::size_t>(i)]);
        const int velocity = (rows & 1) ? 110 : 90;
        const int tick = i * kTicksPerStep;
        // All note-ons precede the note-offs one tick later; pairing them row by row would make
        // the ticks run backwards.
        for (std::uint32_t status : {kNoteOn, kNoteOff}) {
            for (int row = 1; row <= kDrumRows; ++row) {
                if (rows >> row & 1) {
                    bar.Append(tick + (status == kNoteOff ? 1 : 0),
                               Message(status, drumNotes[static_cast<std::size_t>(row)], velocity));
                }
            }
        }
    }
    bar.length = std::max(count, 1) * kTicksPerStep;
}
