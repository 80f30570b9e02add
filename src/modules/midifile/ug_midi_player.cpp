#include "modules/midifile/ug_midi_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/registry/ModuleRegistry.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/core/connector.h"
#include "modules/midi/StandardMidiFile.h"
#include "platform/os/LibraryPath.h"

namespace {

constexpr std::uint32_t kClock = 0xF8;
constexpr std::uint32_t kStart = 0xFA;
constexpr std::uint32_t kStop = 0xFC;
/// The furthest ahead a step is scheduled: far enough for any file, near enough that the
/// sample clock cannot wrap past it.
constexpr double kMaxDelay = 1 << 30;

} // namespace

void ug_midi_player::ListInterface(InterfaceObjectArray& list) {
    list.Add(fileName_, "File Name", DR_IN, "popcorn", "mid", IO_LIST_AS_CHOICES, "A MIDI filename(*.mid)");
    list.Add(tempoIn_, "Tempo", DR_IN, "12", "16,5,16,5", IO_NOT_POLYPHONIC, "10V = 100 bpm");
    list.Add(out_, "MIDI Out", DR_OUT);
    list.Add(ignoreTempo_, "Ignore MIDI tempo Changes", DR_PARAMETER, "0", "", 0,
             "Tempo is usually set by the MIDI file, this setting overrides it.");
    list.Add(loop_, "Loop Mode", DR_PARAMETER, "0", "", 0, "Entire sequence loops from end, back to beginning");
}

void ug_midi_player::Open() {
    ug_base::Open();
    SetProcess(&ug_midi_player::SleepIfIdle);
    playing_ = Load();
    if (playing_) PostRunFunction(clock, &ug_midi_player::Begin);
}

bool ug_midi_player::Load() {
    events_.clear();
    const ModuleRegistry* registry = ModuleRegistry::Current();
    const std::optional<std::vector<unsigned char>> bytes =
        registry ? registry->ReadDataFile(FileNameOf(fileName_), "mid") : std::nullopt;
    if (!bytes) {
        Report("Cannot Find/Load this file.  Check your Audio Preferences MIDI path setting: " + fileName_);
        return false;
    }
    if (bytes->size() < 4 || std::memcmp(bytes->data(), "MThd", 4) != 0) {
        Report("This is NOT a Standard MIDI File");
        master->RequestStop();
        return false;
    }
    try {
        const StandardMidiFile file(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
        for (int i = 0; i < file.SkippedChunks(); ++i) Report("We've hit (and skipped over) an UNKNOWN CHUNK\n");
        division_ = file.Division();
        length_ = 0;
        for (const MidiFileEvent& event : file.Merged()) {
            length_ = std::max(length_, event.tick);
            if (event.IsChannelMessage()) {
                events_.push_back({event.tick, UMidiMessage::Pack(event.status, event.data[0], event.data[1]), 0});
            } else if (event.IsMeta(0x51)) {
                events_.push_back({event.tick, 0, event.Tempo()});
            }
        }
    } catch (const MidiFileError& fault) {
        // Truncated or hostile files are refused whole rather than played in part.
        Report(fault.what());
        master->RequestStop();
        return false;
    }
    // A division below 24 still gets a clock on every tick, rather than never moving on.
    clockInterval_ = static_cast<std::uint64_t>(std::max(division_ / 24, 1));
    return true;
}

void ug_midi_player::Begin() {
    currentTick_ = nextClockTick_ = passStart_ = 0;
    nextEvent_ = 0;
    carry_ = 0.0;
    SetBpm(InputBpm(tempoIn_[BufferPosition()]));
    PlayTick(true);
    Flush();
    ScheduleNext();
}

void ug_midi_player::Step() {
    PlayTick(false);
    Flush();
    ScheduleNext();
}

std::uint64_t ug_midi_player::NextEventTick() const noexcept {
    return passStart_ + (nextEvent_ < events_.size() ? events_[nextEvent_].tick : length_);
}

void ug_midi_player::PlayTick(bool starting) noexcept {
    if (currentTick_ == nextClockTick_) {
        Send(kClock);
        nextClockTick_ += clockInterval_;
    }
    for (;;) {
        while (nextEvent_ < events_.size() && passStart_ + events_[nextEvent_].tick <= currentTick_) {
            const Event& event = events_[nextEvent_++];
            if (event.tempo == 0) {
                Send(event.message);
            } else if (!ignoreTempo_) {
                SetBpm(static_cast<double>(60000000 / event.tempo));
            }
        }
        if (starting) {
            Send(kStart);
            starting = false;
        }
        if (NextEventTick() > currentTick_) return;
        // The pass ends at this tick.
        if (!loop_) {
            playing_ = false;
            Send(kStop);
            PostRunFunction(clock + static_cast<std::uint32_t>(SampleRate() * 0.5f), &ug_midi_player::StopEngine);
            return;
        }
        // The next pass starts here. Taking a pass as at least one tick long, only its events
        // at tick 0 can be due now, and this ends in the next round.
        passStart_ += std::max<std::uint64_t>(length_, 1);
        nextEvent_ = 0;
    }
}

void ug_midi_player::ScheduleNext() noexcept {
    if (!playing_) return;
    const std::uint64_t nextTick = std::min(nextClockTick_, NextEventTick());
    const double delay = std::min(carry_ + samplesPerTick_ * static_cast<double>(nextTick - currentTick_), kMaxDelay);
    const double whole = std::floor(delay);
    carry_ = delay - whole;
    currentTick_ = nextTick;
    PostRunFunction(clock + static_cast<std::uint32_t>(whole), &ug_midi_player::Step);
}

void ug_midi_player::Send(std::uint32_t message) noexcept {
    out_.Write(clock, message);
    sent_ = true;
}

void ug_midi_player::Flush() noexcept {
    if (!sent_) return;
    sent_ = false;
    plug(kMidiOut)->TransmitState(clock, ST_ONE_OFF);
    plug(kMidiOut)->WakeReceivers();
}

void ug_midi_player::SetBpm(double bpm) noexcept {
    samplesPerTick_ = SampleRate() / (std::clamp(bpm, 10.0, 300.0) * division_ / 60.0);
}

double ug_midi_player::InputBpm(float value) noexcept {
    // Ten bpm a volt. A value from the panel carries float rounding (12 V reads as 120.0000047
    // bpm), which would put every step a sample early; a thousandth of a bpm is finer than
    // anyone sets a tempo.
    return std::round(static_cast<double>(value) * 100000.0) / 1000.0;
}

void ug_midi_player::StopEngine() { master->RequestStop(); }

void ug_midi_player::OnPlugStateChange(std::uint32_t, connector* c, state_type) noexcept {
    if (clock <= 10) return; // the values the unit starts with
    if (c->to == plug(kFileName)) {
        Report("Filename change will take effect next time you push 'Play'");
    } else if (c->to == plug(kTempo)) {
        SetBpm(InputBpm(plug(kTempo)->GetValue()));
    }
}
