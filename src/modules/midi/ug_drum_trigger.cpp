/*
 * Maps incoming notes to drum slots and plays each hit as a trigger and a velocity. HandleMidi
 * folds a note to an index and passes that index to the container with the drum's voice number;
 * VoiceNoteOn and VoiceNoteOff look up the slot from such an index. They post timed events that
 * raise and lower the trigger, and Generate fills the output buffers until nothing is changing.
 * NumberDrumVoices has to run before Open, which builds the note table from the voice numbers it
 * assigned.
 */
#include "modules/midi/ug_drum_trigger.h"

#include <algorithm>

#include "engine/events/SampleTime.h"
#include "engine/voices/ug_container.h"

namespace {

enum Plug : int {
    kOpenDecay = 2,
    kPedalDecay = 3,
    kCloseDecay = 4,
    kHiHatDecay = 11,
};

/// A drum's outputs and the note index that plays it (a user slot's index is its user number).
struct SlotLayout {
    const char* triggerName;
    int triggerPlug;
    int velocityPlug;
    int noteIndex;
};

// The plug numbers must match the order in which ListInterface adds the plugs. Plug 11, missing
// between the hi-hat and the cow bell, is the hi-hat decay.
constexpr SlotLayout kLayout[ug_drum_trigger::kSlotCount] = {
    {"Kick Trig", 5, 6, 35},       {"Snare Trig", 7, 8, 38},    {"Hi Hat Trig", 9, 10, 42},
    {"Cow Bell Trig", 12, 13, 56}, {"Tom1 Trig", 14, 15, 45},   {"Tom2 Trig", 16, 17, 47},
    {"Tom3 Trig", 18, 19, 50},     {"Clap Trig", 20, 21, 39},   {"Crash Trig", 22, 23, 49},
    {"Tamb Trig", 24, 25, 54},     {"Ride Trig", 26, 27, 51},   {"User1 Trig", 28, 29, 0},
    {"User2 Trig", 30, 31, 1},     {"User3 Trig", 36, 37, 2},   {"User4 Trig", 38, 39, 3},
};
constexpr int kHiHatSlot = 2;
// The four user note parameters take plugs 32 to 35, between the outputs of User2 (30, 31) and
// User3 (36, 37), so the outputs are added in two runs.
constexpr int kFirstSlotAfterUserNotes = 13;

/// Samples a new hit shows a low trigger before it rises, so a held trigger fires again.
constexpr std::uint32_t kTriggerGap = 3;
constexpr int kMinimumTriggerMs = 20;

const char* const kUserNoteHint =
    "Set this to the MIDI note number of the percussion you want to use";

} // namespace

void ug_drum_trigger::ListInterface(InterfaceObjectArray& list) {
    ug_notesource::ListInterface(list);
    list.AddUnbound(DT_AUDIO, "Open HH Decay", DR_IN, "5", "", IO_POLYPHONIC_INPUT,
                    "Three different MIDI notes can trigger a hi-hat, but each one will vary the "
                    "'Hi Hat Decay' output, which you can connect to an envelope generator");
    list.AddUnbound(DT_AUDIO, "Pedal HH Decay", DR_IN, "3.5", "", IO_POLYPHONIC_INPUT);
    list.AddUnbound(DT_AUDIO, "Close HH Decay", DR_IN, "2.5", "", IO_POLYPHONIC_INPUT);
    const auto drumOutputs = [&list](int first, int end) {
        for (int slot = first; slot < end; ++slot) {
            list.AddUnbound(DT_AUDIO, kLayout[slot].triggerName, DR_OUT, "0");
            list.AddUnbound(DT_AUDIO, "Vel", DR_OUT, "0");
            if (slot == kHiHatSlot) {
                list.AddUnbound(DT_AUDIO, "Hi Hat Decay", DR_OUT, "0");
            }
        }
    };
    drumOutputs(0, kFirstSlotAfterUserNotes);
    list.Add(userNotes_[0], "User1 Note #", DR_PARAMETER, "62", "range 0,127", 0, kUserNoteHint);
    list.Add(userNotes_[1], "User2 Note #", DR_PARAMETER, "64", "range 0,127", 0);
    list.Add(userNotes_[2], "User3 Note #", DR_PARAMETER, "70", "range 0,127", 0, kUserNoteHint);
    list.Add(userNotes_[3], "User4 Note #", DR_PARAMETER, "37", "range 0,127", 0);
    drumOutputs(kFirstSlotAfterUserNotes, kSlotCount);
}

std::vector<std::vector<UPlug*>> ug_drum_trigger::NumberDrumVoices() {
    std::vector<std::vector<UPlug*>> drums;
    for (int s = 0; s < kSlotCount; ++s) {
        std::vector<UPlug*> outputs = {plug(kLayout[s].triggerPlug), plug(kLayout[s].velocityPlug)};
        if (s == kHiHatSlot) {
            outputs.push_back(plug(kHiHatDecay));
        }
        const bool connected = std::any_of(outputs.begin(), outputs.end(),
                                           [](const UPlug* p) { return !p->connectors.empty(); });
        // Voice numbers start at 1 and count connected drums only, so a number is the drum's place
        // in the returned list plus one. With only kick and hi-hat connected, the kick gets 1, the
        // hi-hat 2 and the others -1.
        slots_[s].drumVoice = connected ? static_cast<int>(drums.size()) + 1 : -1;
        if (connected) {
            drums.push_back(std::move(outputs));
        }
    }
    return drums;
}

void ug_drum_trigger::Open() {
    ug_notesource::Open();
    // Zero is a valid slot, the kick, so the table has to be set to -1 before it is filled.
    noteSlots_.fill(-1);
    for (int s = 0; s < kSlotCount; ++s) {
        Slot& slot = slots_[s];
        slot.trigger = plug(kLayout[s].triggerPlug)->GetSamplePtr();
        slot.velocity.Bind(plug(kLayout[s].velocityPlug), smart_output::MODE_LINEAR, 4);
        // An unconnected drum stays out of the table, which makes HandleMidi ignore its notes.
        if (slot.drumVoice > 0) {
            noteSlots_[static_cast<std::size_t>(kLayout[s].noteIndex)] = s;
        }
    }
    hiHatDecayOut_ = plug(kHiHatDecay)->GetSamplePtr();
    // Whole samples per second, and the milliseconds split so the product cannot overflow.
    const auto rate = static_cast<std::uint32_t>(SampleRate());
    // At 44100 samples per second this is 44100 * 0 + 44100 * 20 / 1000 = 882 samples.
    minimumTrigger_ = rate * (kMinimumTriggerMs / 1000) + rate * (kMinimumTriggerMs % 1000) / 1000;
}

void ug_drum_trigger::Resume() noexcept {
    ug_notesource::Resume();
    for (Slot& slot : slots_) {
        slot.velocity.Resume();
    }
}

// The user notes are searched first, so they take precedence over a standard drum on the same
// note, and the lowest user number wins if two are equal. With the default settings note 62 gives
// index 0, while notes 41 and 43 both give 45.
int ug_drum_trigger::NoteIndex(int note) const noexcept {
    for (int user = 0; user < static_cast<int>(userNotes_.size()); ++user) {
        if (note == userNotes_[static_cast<std::size_t>(user)]) {
            return user;
        }
    }
    switch (note) {
    case 36:
        return 35;
    case 40:
        return 38;
    case 41:
    case 43:
        return 45;
    case 44:
    case 46:
        return 42;
    case 48:
        return 47;
    case 57:
        return 49;
    default:
        return note >= 0 && note < kNoteIndexCount ? note : -1;
    }
}

int ug_drum_trigger::SlotOf(int noteIndex) const noexcept {
    // NoteIndex answers -1 for notes without a place, so the range is tested before the table is
    // read.
    return noteIndex >= 0 && noteIndex < kNoteIndexCount
               ? noteSlots_[static_cast<std::size_t>(noteIndex)]
               : -1;
}

void ug_drum_trigger::HandleMidi(std::uint32_t time, std::uint32_t message) noexcept {
    const int kind = static_cast<int>(message & 0xF0);
    const int channel = static_cast<int>(message & 0x0F);
    const int data1 = static_cast<int>((message >> 8) & 0x7F);
    const int data2 = static_cast<int>((message >> 16) & 0x7F);
    if (kind != 0x80 && kind != 0x90) {
        return;
    }
    const int index = NoteIndex(data1);
    const int slot = SlotOf(index);
    if (slot < 0) {
        return;
    }
    // A note-on with velocity 0 counts as a note-off. The container gets the folded index, the
    // same one its note-on was given.
    if (kind == 0x80 || data2 == 0) {
        container->NoteOff(time, channel, index, data2);
        return;
    }
    // The hi-hat's three notes differ only in the decay they put on "Hi Hat Decay".
    bool decayChanged = false;
    if (slot == kHiHatSlot) {
        // Chosen by the original note, because folding has already turned 42, 44 and 46 into the
        // same index.
        const int decayPlug = data1 == 46 ? kOpenDecay : data1 == 44 ? kPedalDecay : kCloseDecay;
        const float decay = plug(decayPlug)->GetValue();
        if (decay != hiHatDecay_) {
            hiHatDecay_ = decay;
            // Generate must write the new decay over a whole block before the buffer holds nothing
            // but that value.
            hiHatDecayCountdown_ = BlockLength();
            decayChanged = true;
            SetProcess(&ug_drum_trigger::CallGenerate);
        }
    }
    const int drumVoice = slots_[static_cast<std::size_t>(slot)].drumVoice;
    container->NoteOn(time, channel, index, data2, drumVoice);
    // After the note-on, which wakes the units of the hi-hat's voice that hear the change.
    if (decayChanged) {
        plug(kHiHatDecay)->TransmitState(clock, ST_ONE_OFF);
    }
}

// `note` is a folded index here. The trigger drops now and the posted event raises it, so a hit at
// clock 1000 is low from 1000 and high from 1003.
void ug_drum_trigger::VoiceNoteOn(int channel, int note, int velocity) noexcept {
    ug_notesource::VoiceNoteOn(channel, note, velocity);
    const int s = SlotOf(note);
    if (s < 0) {
        return;
    }
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    SetTrigger(s, 0.0f);
    slot.velocity.SetValue(clock, static_cast<float>(velocity) / 127.0f, slot.velocity.Length());
    // The minimum length is measured from the hit itself, not from the rise three samples later.
    slot.lastTrigger = clock;
    PostEvent(NewEvent(clock + kTriggerGap, UET_DRUM_TRIGGER_STEP, s, 1), true);
}

void ug_drum_trigger::VoiceNoteOff(int, int note, int) noexcept {
    const int s = SlotOf(note);
    if (s < 0) {
        return;
    }
    // A short hit still holds its trigger for the minimum length after it started.
    const std::uint32_t soonest = clock + kTriggerGap;
    const std::uint32_t held = slots_[static_cast<std::size_t>(s)].lastTrigger + minimumTrigger_;
    // With a minimum of 882 samples, a hit at 1000 released at 1010 goes low at 1882 rather than
    // 1013; released at 5000, it goes low at 5003.
    const std::uint32_t off = TimeBefore(soonest, held) ? held : soonest;
    PostEvent(NewEvent(off, UET_DRUM_TRIGGER_STEP, s, 0), true);
}

void ug_drum_trigger::HandleEvent(ug_event* event) noexcept {
    if (event->type == UET_DRUM_TRIGGER_STEP) {
        StepTrigger(event->parm1, event->parm2 == 1);
    } else {
        ug_notesource::HandleEvent(event);
    }
}

void ug_drum_trigger::StepTrigger(int s, bool high) noexcept {
    if (s < 0 || s >= kSlotCount) {
        return;
    }
    // A note-off that a newer hit has overtaken would cut that hit short: it is dropped.
    if (high || clock - slots_[static_cast<std::size_t>(s)].lastTrigger >= minimumTrigger_) {
        SetTrigger(s, high ? 1.0f : 0.0f);
    }
}

// Does not write the buffer itself: it sets the value and restarts the countdown, and Generate
// does the filling. Setting the process function matters because the module may be idle.
void ug_drum_trigger::SetTrigger(int s, float value) noexcept {
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    SetProcess(&ug_drum_trigger::CallGenerate);
    slot.triggerValue = value;
    slot.fillCountdown = BlockLength();
    plug(kLayout[s].triggerPlug)->TransmitState(clock, ST_ONE_OFF);
}

void ug_drum_trigger::Generate(int offset, int count) noexcept {
    bool busy = false;
    for (int s = kSlotCount - 1; s >= 0; --s) {
        Slot& slot = slots_[static_cast<std::size_t>(s)];
        // Slots without a voice are never triggered, as the note table leaves them out.
        if (slot.drumVoice <= 0) {
            continue;
        }
        // A false result means the velocity output still needs filling, which keeps the module
        // running.
        busy |= !slot.velocity.Fill(offset, count);
        if (slot.fillCountdown > 0) {
            std::fill_n(slot.trigger + offset, count, slot.triggerValue);
            // Runs need not add up to a block, so the countdown can pass zero: 96 samples filled
            // 64 at a time leave 32, then -32. That is why the tests ask for more than zero.
            slot.fillCountdown -= count;
            busy |= slot.fillCountdown > 0;
        }
    }
    if (hiHatDecayCountdown_ > 0) {
        std::fill_n(hiHatDecayOut_ + offset, count, hiHatDecay_);
        hiHatDecayCountdown_ -= count;
        busy |= hiHatDecayCountdown_ > 0;
    }
    // Idles only once the triggers, velocities and hi-hat decay have all been filled out.
    if (!busy) {
        SetProcess(&ug_drum_trigger::SleepIfIdle);
    }
}
