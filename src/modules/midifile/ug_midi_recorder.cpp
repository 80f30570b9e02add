/*
 * Carries MIDI from the audio thread to a file in three stages: OnMidi stamps and queues, Serve
 * turns the queue into track bytes with delta times, and WriteOut appends those bytes. Finish runs
 * the same stages one last time and then fills in the header. trackBytes_ must count exactly what
 * was appended, because the header states the track's length.
 */
#include "modules/midifile/ug_midi_recorder.h"

#include "engine/core/QvAudioMaster.h"
#include "engine/midi/MidiChannelList.h"

namespace {

/// One tick a millisecond: 25 frames a second of 40 subframes each.
constexpr std::uint16_t kMillisecondDivision = 0xE728;
/// The header's bytes, held by placeholders until the file is closed.
constexpr std::size_t kHeaderBytes = 22;

} // namespace

ug_midi_recorder::~ug_midi_recorder() { Finish(); }

void ug_midi_recorder::ListInterface(InterfaceObjectArray& list) {
    list.Add(fileName_, "File Name", DR_IN, "quorvel", "mid", IO_LIST_AS_CHOICES, "A MIDI (*.mid) file.");
    list.Add(midiIn, "MIDI In", DR_IN);
    list.Add(channel, "Channel", DR_IN, "-1", kMidiChannelList, IO_POLYPHONIC_INPUT | IO_MIDI_SETUP, "MIDI Channel");
}

void ug_midi_recorder::Open() {
    ug_midi_device::Open();
    SetProcess(&ug_midi_recorder::SleepIfIdle);
    trackBytes_ = 0;
    lastMilliseconds_ = 0;
    track_.Clear();
    if (!file_.Create(*this, fileName_, "mid", kHeaderBytes)) return;
    master->Files().Attach(*this);
}

void ug_midi_recorder::OnMidi(std::uint32_t time, std::uint32_t message) noexcept {
    std::uint8_t status = static_cast<std::uint8_t>(message & 0xF0);
    // The mask leaves the upper four bits, so all system messages read as 0xF0 and are dropped
    // here.
    if (status >= 0xF0 || !file_.IsOpen()) return;
    const auto data1 = static_cast<std::uint8_t>(message >> 8);
    const auto data2 = static_cast<std::uint8_t>(message >> 16);
    // A note-on with velocity 0 means note-off in MIDI, so 90 3C 00 is stored as 80 3C 00.
    if (status == 0x90 && data2 == 0) status = 0x80;
    // At 44100 Hz sample 66150 becomes 1500 ms. The product is taken in double because time * 1000
    // would overflow 32 bits after about 4.29 million samples.
    const auto milliseconds = static_cast<std::uint32_t>(static_cast<double>(time) * 1000.0 / SampleRate());
    ring_.Push({milliseconds, {status, data1, data2}});
}

void ug_midi_recorder::Serve() noexcept {
    Recorded recorded;
    while (!file_.Failed() && ring_.Pop(recorded)) {
        try {
            // A time before the last one (the sample clock wrapped) is written as no delay.
            const std::uint32_t delta =
                recorded.milliseconds > lastMilliseconds_ ? recorded.milliseconds - lastMilliseconds_ : 0;
            track_.Delta(delta);
            track_.Message(recorded.bytes);
            // Moves back too when the clock has wrapped, so the next delay is measured from the
            // new, smaller time.
            lastMilliseconds_ = recorded.milliseconds;
        } catch (const std::bad_alloc&) {
            file_.Fail();
        }
    }
    WriteOut();
}

void ug_midi_recorder::WriteOut() noexcept {
    const std::vector<std::uint8_t>& bytes = track_.Bytes();
    // Bytes are counted and cleared only after a successful append, which keeps trackBytes_ in
    // step with the file.
    if (!file_.Append(bytes)) return;
    trackBytes_ += static_cast<std::uint32_t>(bytes.size());
    track_.Clear();
}

void ug_midi_recorder::Close() {
    Finish();
    ug_midi_device::Close();
}

void ug_midi_recorder::Finish() noexcept {
    if (!file_.IsOpen()) return;
    // Detached before Serve is called from here, since the ring is meant for a single consumer.
    master->Files().Detach(*this);
    Serve();
    if (!file_.Failed()) {
        try {
            track_.EndOfTrack();
        } catch (const std::bad_alloc&) {
            file_.Fail();
        }
    }
    WriteOut();
    // Comes after the last WriteOut, because only then does trackBytes_ include the end-of-track
    // event.
    file_.Finish(MidiTrackWriter::FileHeader(kMillisecondDivision, trackBytes_));
    if (Dropped() != 0) {
        Report(std::to_string(Dropped()) + " MIDI messages were lost: the file could not be written fast enough");
    }
}
