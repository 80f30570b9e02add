#include "modules/midifile/ug_midi_recorder.h"

#include "document/registry/ModuleRegistry.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/midi/MidiChannelList.h"
#include "platform/os/LibraryPath.h"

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
    failed_ = false;
    track_.Clear();
    // Only the name's file-name part counts: a recording lands in the patch's data folder and
    // never overwrites a file anywhere else.
    const ModuleRegistry* registry = ModuleRegistry::Current();
    const std::string name = FileNameOf(fileName_);
    path_ = registry && !name.empty() ? registry->ResolveDataFileName(name, "mid") : std::string();
    file_ = path_.empty() ? nullptr : std::fopen(path_.c_str(), "wb");
    const std::uint8_t placeholder[kHeaderBytes] = {};
    if (!file_ || std::fwrite(placeholder, 1, kHeaderBytes, file_) != kHeaderBytes) {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        Report("File open error : " + path_);
        master->RequestStop();
        return;
    }
    master->Files().Attach(*this);
}

void ug_midi_recorder::OnMidi(std::uint32_t time, std::uint32_t message) noexcept {
    std::uint8_t status = static_cast<std::uint8_t>(message & 0xF0);
    if (status >= 0xF0 || !file_) return;
    const auto data1 = static_cast<std::uint8_t>(message >> 8);
    const auto data2 = static_cast<std::uint8_t>(message >> 16);
    if (status == 0x90 && data2 == 0) status = 0x80;
    const auto milliseconds = static_cast<std::uint32_t>(static_cast<double>(time) * 1000.0 / SampleRate());
    ring_.Push({milliseconds, {status, data1, data2}});
}

void ug_midi_recorder::Serve() noexcept {
    Recorded recorded;
    while (!failed_ && ring_.Pop(recorded)) {
        try {
            // A time before the last one (the sample clock wrapped) is written as no delay.
            const std::uint32_t delta =
                recorded.milliseconds > lastMilliseconds_ ? recorded.milliseconds - lastMilliseconds_ : 0;
            track_.Delta(delta);
            track_.Message(recorded.bytes);
            lastMilliseconds_ = recorded.milliseconds;
        } catch (const std::bad_alloc&) {
            Fail();
        }
    }
    WriteOut();
}

bool ug_midi_recorder::WriteOut() noexcept {
    const std::vector<std::uint8_t>& bytes = track_.Bytes();
    if (failed_ || bytes.empty()) return !failed_;
    // Flushed at once, so that what was played is on disk even when the host goes down.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
        Fail();
        return false;
    }
    trackBytes_ += static_cast<std::uint32_t>(bytes.size());
    track_.Clear();
    return true;
}

void ug_midi_recorder::Fail() noexcept {
    if (failed_) return;
    failed_ = true;
    Report("Error writing file");
    if (master) master->RequestStop();
}

void ug_midi_recorder::Close() {
    Finish();
    ug_midi_device::Close();
}

void ug_midi_recorder::Finish() noexcept {
    if (!file_) return;
    master->Files().Detach(*this);
    Serve();
    if (!failed_) {
        try {
            track_.EndOfTrack();
        } catch (const std::bad_alloc&) {
            Fail();
        }
    }
    if (WriteOut()) {
        const auto header = MidiTrackWriter::FileHeader(kMillisecondDivision, trackBytes_);
        if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
            Fail();
        }
    }
    if (std::fclose(file_) != 0) Fail();
    file_ = nullptr;
    if (Dropped() != 0) {
        Report(std::to_string(Dropped()) + " MIDI messages were lost: the file could not be written fast enough");
    }
}
