/*
 * Plays a score's patterns as MIDI, tick by tick, through two bars and two read cursors. Ticks
 * come from InternalTick, which schedules itself again, or from clock messages reaching OnMidi;
 * both lead to Tick, which sends what is due and calls NextBar at the end of the bar. A published
 * score is taken up only when opening, ticking or rewinding. The shift kept in sounding_ lets a
 * note-off match its note-on even if the transposition has changed in between.
 */
#include "modules/sequencers/ug_step_sequencer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/connector.h"
#include "engine/midi/MidiChannelList.h"

namespace {

constexpr std::uint32_t kClock = 0xF8;
constexpr std::uint32_t kStart = 0xFA;
constexpr std::uint32_t kContinue = 0xFB;
constexpr std::uint32_t kStop = 0xFC;
/// Ticks from one beat-indicator flash to the next, and how long it stays lit.
constexpr int kBeatTicks = 2 * kTicksPerQuarter;
constexpr int kBeatLitTicks = 12;

// A message holds its status in the lowest byte and the data bytes above it: 0x643C90 is a note-on
// (0x90) for note 60 at velocity 100.
int Status(std::uint32_t message) noexcept { return static_cast<int>(message & 0xFF); }
int Data1(std::uint32_t message) noexcept { return static_cast<int>(message >> 8 & 0x7F); }
int Data2(std::uint32_t message) noexcept { return static_cast<int>(message >> 16 & 0x7F); }

} // namespace

// The order has to agree with the Plug enum, through which plugs are looked up, and the two
// choices of "Sync" with the Sync enum.
void ug_step_sequencer::ListInterface(InterfaceObjectArray& list) {
    ListChannelAndInput(list, "MIDI Channel", "Used to Sync tempo to an external MIDI clock source.");
    list.Add(ignoreProgramChange_, "Ignore Program Change", DR_PARAMETER, "0", "", 0,
             "Prevents this responding to patch changes from 'Patch Select' module");
    list.Add(out_, "MIDI Out", DR_OUT, "", "", 0, "Connect this to a Synth.  Also outputs MIDI time sync info.");
    list.Add(sync_, "Sync", DR_PARAMETER, "0", "Internal,MIDI In", 0,
             "Synchronise Timing to MIDI Input, or Self-Generate Timing");
}

void ug_step_sequencer::Open() {
    ug_base::Open();
    SetProcess(&ug_step_sequencer::SleepIfIdle);
    // This has to precede Rewind, whose AllNotesOff would take the initial zeros for 128 sounding
    // notes.
    sounding_.fill(kNotSounding);
    currentBar_ = 0;
    running_ = false;
    beat_.store(0, std::memory_order_relaxed);
    score_.TakeNewest();
    // Applied even when no newer score was there, since the tick interval must be worked out
    // before the first tick.
    ApplyScore();
    Rewind();
    if (sync_ == kInternal) {
        tickScheduled_ = true;
        PostRunFunction(clock, &ug_step_sequencer::InternalTick);
        Send(kStart);
    }
}

// tickScheduled_ keeps a single chain of ticks: after a quick change to "MIDI In" and back the old
// tick is still due, and a second chain would double the tick rate.
void ug_step_sequencer::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    // Switched to its own clock while running: the clock starts at once.
    if ((flags & UGF_OPEN) && c->to == plug(kSync) && sync_ == kInternal && !tickScheduled_) {
        tickScheduled_ = true;
        PostRunFunction(clock, &ug_step_sequencer::InternalTick);
    }
    ug_midi_device::OnPlugStateChange(time, c, newState);
}

void ug_step_sequencer::PublishScore(const SequencerScore& score) noexcept {
    score_.Writing() = score;
    score_.Publish();
}

void ug_step_sequencer::InternalTick() noexcept {
    if (sync_ != kInternal) {
        tickScheduled_ = false; // the clock comes from "MIDI In" now
        return;
    }
    Tick();
    // The fraction of a sample is carried over so the tempo does not drift: an interval of 918.75
    // waits 918, 919, 919 and 919 samples, 3675 in four ticks. The minimum of 1 keeps the next
    // tick from falling on the same clock.
    const float wait = carry_ + tickInterval_;
    const float whole = std::max(std::trunc(wait), 1.0f);
    carry_ = std::max(wait - whole, 0.0f);
    PostRunFunction(clock + static_cast<std::uint32_t>(whole), &ug_step_sequencer::InternalTick);
}

void ug_step_sequencer::Tick() noexcept {
    TakeScore();
    Send(kClock);
    // Both cursors are read, because the previous bar may still have messages due after the new
    // one has begun.
    for (Cursor* cursor : {&cursors_[1], &cursors_[0]}) {
        // Delta ticks count from the previous message, so deltas 0, 6, 0 send one message at once
        // and the other two together six ticks later.
        while (cursor->Pending() && static_cast<int>((*cursor->bar)[cursor->next].deltaTicks) == cursor->ticks) {
            SendBarMessage((*cursor->bar)[cursor->next++].message);
            cursor->ticks = 0;
        }
        ++cursor->ticks;
    }
    const int inBeat = tickCount_ % kBeatTicks;
    if (inBeat == 0 || inBeat == kBeatLitTicks) {
        const int beat = inBeat == 0 ? 100 : 0;
        if (beat_.exchange(beat, std::memory_order_relaxed) != beat) QueueDocumentRefresh();
    }
    // A bar of no length ends after one tick.
    if (++tickCount_ >= bars_[static_cast<std::size_t>(currentBar_)].length) NextBar();
    plug(kMidiOut)->TransmitState(clock, ST_ONE_OFF);
    plug(kMidiOut)->WakeReceivers();
}

void ug_step_sequencer::TakeScore() noexcept {
    if (score_.TakeNewest()) ApplyScore();
}

void ug_step_sequencer::ApplyScore() noexcept {
    float bpm = score_.Reading().tempo;
    if (!(bpm >= 1.0f)) bpm = 1.0f; // also what is not a number
    bpm = std::min(bpm, 300.0f);
    // With 24 ticks to a quarter note there are bpm * 24 / 60 ticks a second: 120 bpm gives 48,
    // which is 1000 samples apart at 48000 Hz.
    tickInterval_ = SampleRate() / (bpm * 0.4f);
    // The bars were made from the old patterns: the next bar is made anew.
    for (MidiBar& bar : bars_) bar.pattern = MidiBar::kNoPattern;
}

void ug_step_sequencer::NextBar() noexcept {
    const SequencerScore& score = score_.Reading();
    int pattern = score.currentPattern;
    if (score.songMode && !songEnded_) {
        if (songPosition_ >= kSongListLength - 1) {
            songEnded_ = true;
        } else {
            pattern = score.songList[static_cast<std::size_t>(++songPosition_)];
            songEnded_ = pattern < 0;
        }
    }
    // A cursor with messages left plays on across the bar line while the other takes the new bar.
    // If both have some left, the second gives way and its note-offs go out early.
    Cursor& cursor = cursors_[0].Pending() ? cursors_[1] : cursors_[0];
    Flush(cursor);
    if (pattern != bars_[static_cast<std::size_t>(currentBar_)].pattern) {
        // The other bar may still hold the wanted pattern, as when two patterns alternate, and is
        // then used without refilling.
        currentBar_ ^= 1;
        MidiBar& bar = bars_[static_cast<std::size_t>(currentBar_)];
        if (bar.pattern != pattern) {
            for (Cursor& reader : cursors_) {
                if (reader.bar == &bar) Flush(reader);
            }
            score.FillBar(pattern, bar);
        }
    }
    cursor = {&bars_[static_cast<std::size_t>(currentBar_)], 0, 0};
    tickCount_ = 0;
    QueueDocumentRefresh();
}

void ug_step_sequencer::Rewind() noexcept {
    // Notes are ended first, because the cursors are cleared below without sending the note-offs
    // they hold.
    AllNotesOff();
    TakeScore();
    for (Cursor& cursor : cursors_) cursor = {};
    for (MidiBar& bar : bars_) bar.pattern = MidiBar::kNoPattern;
    songPosition_ = 0;
    songEnded_ = false;
    NextBar();
}

// Pending note-ons are dropped; SendBarMessage then ignores their note-offs, unless the same note
// is already sounding.
void ug_step_sequencer::Flush(Cursor& cursor) noexcept {
    for (; cursor.Pending(); ++cursor.next) {
        const std::uint32_t message = (*cursor.bar)[cursor.next].message;
        if ((Status(message) & 0xF0) == 0x80) SendBarMessage(message);
    }
    cursor = {};
}

void ug_step_sequencer::AllNotesOff() noexcept {
    const auto status = static_cast<std::uint32_t>(0x80 | SendingChannel(channel));
    for (int note = 0; note < 128; ++note) {
        std::int16_t& shift = sounding_[static_cast<std::size_t>(note)];
        if (shift == kNotSounding) continue;
        Send(status | static_cast<std::uint32_t>(std::clamp(note + shift, 0, 127)) << 8);
        shift = kNotSounding;
    }
}

// The shift is stored at the note-on: written note 60 with transposition 4 sounds as 64, and its
// note-off is sent for 64 even if the transposition is 7 by then.
void ug_step_sequencer::SendBarMessage(std::uint32_t message) noexcept {
    const int kind = Status(message) & 0xF0;
    const auto status = static_cast<std::uint32_t>(kind | SendingChannel(channel));
    const int note = Data1(message);
    std::int16_t& shift = sounding_[static_cast<std::size_t>(note)];
    if (kind == 0x90) {
        shift = static_cast<std::int16_t>(transposition_);
    } else if (kind == 0x80) {
        if (shift == kNotSounding) return; // ended already, by a stop
    } else {
        Send(status | (message & 0xFFFF00));
        return;
    }
    // AllNotesOff clamps in the same way and has to, or a note cut off at 127 would not be ended.
    const auto played = static_cast<std::uint32_t>(std::clamp(note + shift, 0, 127));
    Send(status | played << 8 | static_cast<std::uint32_t>(Data2(message)) << 16);
    if (kind == 0x80) shift = kNotSounding;
}

void ug_step_sequencer::Send(std::uint32_t message) noexcept { out_.Write(clock, message); }

void ug_step_sequencer::OnMidi(std::uint32_t, std::uint32_t message) noexcept {
    const int status = Status(message);
    // A note-on with velocity 0 means a note-off in MIDI, so it does not transpose. This comes
    // before the sync test and works with either clock.
    if ((status & 0xF0) == 0x90 && Data2(message) > 0) {
        transposition_ = Data1(message) - 60;
        return;
    }
    if (sync_ != kExternal) return;
    switch (static_cast<std::uint32_t>(status)) {
    case kClock:
        if (running_) Tick();
        return;
    case kStart:
        running_ = true;
        // Rewinding before the start is passed on puts the note-offs of the old run ahead of it.
        Rewind();
        Send(kStart);
        break;
    case kContinue:
        running_ = true;
        Send(kContinue);
        break;
    case kStop:
        running_ = false;
        Send(kStop);
        AllNotesOff();
        break;
    default:
        return;
    }
    plug(kMidiOut)->TransmitState(clock, ST_ONE_OFF);
    plug(kMidiOut)->WakeReceivers();
}
