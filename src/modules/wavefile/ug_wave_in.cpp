/*
 * Plays a WAVE file, resampled by the pitch input and started by the gate. File loading is kept
 * apart from playback: RequestLoad publishes a name through names_, Serve loads it and publishes
 * the sound through sounds_, and Process takes the sound at the start of a block. Run splits each
 * span at gate edges and passes the pieces to Play, which renders or writes silence. The state
 * shared by these steps is sound_, playing_, gateHigh_ and the position with its 24-bit fraction.
 */
#include "modules/wavefile/ug_wave_in.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

#include "document/registry/ModuleRegistry.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/core/SampleSpan.h"
#include "engine/core/connector.h"
#include "modules/tables/SineCInterpolation.h"
#include "modules/wavefile/WaveFileText.h"
#include "platform/os/LibraryPath.h"

ug_wave_in::~ug_wave_in() {
    // Covers a unit destroyed without Close; attached_ keeps it from being detached twice.
    if (attached_) master->Files().Detach(*this);
}

void ug_wave_in::ListInterface(InterfaceObjectArray& list) {
    list.Add(gate_, "Gate", DR_IN, "1", "", 0, "Triggers wave file playback");
    list.Add(pitch_, "Pitch Shift", DR_IN, "5", "100, 0, 10, 0", 0, "1 Volt per Octave, 5V = Original Pitch");
    list.Add(left_, "Left Out", DR_OUT);
    list.Add(right_, "Right Out", DR_OUT);
    list.Add(fileName_, "File Name", DR_IN, "Wavefile", "wav", IO_LIST_AS_CHOICES, kWaveFileNameHint);
    list.Add(mode_, "Mode", DR_IN, "1", "File,Soundcard In", 0, "Selects either live audio or Wave file playback");
}

void ug_wave_in::Open() {
    ug_base::Open();
    SetProcess(&ug_wave_in::SleepIfIdle);
    openedMode_ = mode_;
    playing_ = false;
    gateHigh_ = false;
    sound_ = nullptr;
    // The mode is fixed at opening. In the other mode nothing is loaded or attached, and the unit
    // stays with SleepIfIdle.
    if (openedMode_ != kFile) return;
    kernel_ = SineCInterpolation::Obtain(*this).Data();
    registry_ = ModuleRegistry::Current();
    // Reserving here lets RequestLoad, which cuts names to the same length, copy a name without
    // allocating.
    for (std::string& name : names_.All()) name.reserve(kLongestName);
    sounds_.Writing() = Load(fileName_);
    sounds_.Publish();
    master->Files().Attach(*this);
    attached_ = true;
    SetProcess(&ug_wave_in::Run);
    PostRunFunction(clock, &ug_wave_in::ReadInitialInputs);
}

void ug_wave_in::Close() {
    if (attached_) master->Files().Detach(*this);
    attached_ = false;
    ug_base::Close();
}

// Each failure is reported and returned as null. The null is published like a sound, so a failed
// load leaves nothing to play instead of the previous file.
std::unique_ptr<const WaveSound> ug_wave_in::Load(const std::string& name) noexcept {
    try {
        const std::optional<std::vector<unsigned char>> bytes =
            registry_ ? registry_->ReadDataFile(FileNameOf(name), "wav") : std::nullopt;
        if (!bytes) {
            Report(
                "Can't open: " + name +
                ". Check: filename is correct, check it's a WAVE file, check your directory settings (Audio/Preferences)");
            return nullptr;
        }
        WaveFileHeader header;
        std::string refusal;
        if (!header.Read(*bytes, refusal)) {
            Report(refusal);
            return nullptr;
        }
        if (!header.correction.empty()) Report(header.correction);
        return std::make_unique<const WaveSound>(header, *bytes);
    } catch (const std::bad_alloc&) {
        Report("Can't open: " + name + ". The file is too large to hold");
        return nullptr;
    }
}

void ug_wave_in::Serve() noexcept {
    if (!names_.TakeNewest()) return;
    // Writing over the slot frees the sound it held: one the audio thread never took, or one
    // it gave back.
    sounds_.Writing() = Load(names_.Reading());
    sounds_.Publish();
}

void ug_wave_in::RequestLoad() noexcept {
    std::string& name = names_.Writing();
    name.assign(fileName_, 0, std::min(fileName_.size(), kLongestName));
    names_.Publish();
}

void ug_wave_in::Process(int count) noexcept {
    // Playback of the old sound ends before sound_ changes, because Play and Render use sound_
    // unchecked and the new one may be null.
    if (sounds_.TakeNewest()) {
        // A new file is armed for the next rising gate; what played of the old one ends.
        if (playing_) EndPlaying(BufferPosition(), BufferPosition());
        sound_ = sounds_.Reading().get();
    }
    ug_base::Process(count);
}

// gateHigh_ is still false here, so a gate that is already high counts as a rising edge and starts
// the file.
void ug_wave_in::ReadInitialInputs() noexcept {
    const int position = BufferPosition();
    pitchRuns_ = plug(kPitch)->state == ST_RUN;
    increment_ = Increment(pitch_[position]);
    TestGate(position);
}

void ug_wave_in::OnPlugStateChange(std::uint32_t, connector* c, state_type newState) noexcept {
    const int position = BufferPosition();
    if (c->to == plug(kGate)) {
        // A running gate is left to Run, which tests it at every sample; only a settled one is
        // tested here.
        if (newState != ST_RUN) TestGate(position);
    } else if (c->to == plug(kPitch)) {
        pitchRuns_ = newState == ST_RUN;
        if (!pitchRuns_) increment_ = Increment(pitch_[position]);
    } else if (clock > 5 && c->to == plug(kFileName)) {
        // Reached only after clock 5, as Open has already loaded the initial name.
        if (openedMode_ == kFile) RequestLoad();
    } else if (clock > 5 && c->to == plug(kMode)) {
        Report(kRestartSound);
    }
}

// The result is in 1/16777216 of a frame per sample. A pitch of 0.5 (5 V) is the original speed,
// and each further 0.1 doubles it. At 44100 Hz, 0.5 gives a step of 380, and a file at 44100 Hz
// then advances by 16758000, just under one frame.
std::uint32_t ug_wave_in::Increment(float pitch) const noexcept {
    if (!sound_) return 0;
    // Whole steps at this rate first, then scaled by the file's rate.
    const double step = std::floor(16777216.0 * std::exp2((static_cast<double>(pitch) - 0.5) * 10.0) / SampleRate());
    const double increment = step * sound_->SampleRate();
    // The largest step 32 bits hold; a value that is no number plays no step.
    return increment > 0.0 ? static_cast<std::uint32_t>(std::min(increment, 4294967295.0)) : 0;
}

void ug_wave_in::Run(int offset, int count) noexcept {
    if (plug(kGate)->state != ST_RUN) {
        Play(offset, count);
        return;
    }
    const int end = offset + count;
    int start = offset;
    // Each piece plays with the gate state that held during it: if the gate rises at sample 20 of
    // 64, 20 samples play first, then GateEdge acts, then the other 44 play.
    for (int i = offset; i < end; ++i) {
        const bool high = gate_[i] > 0.0f;
        if (high != gateHigh_) {
            if (i > start) Play(start, i - start);
            GateEdge(high, i);
            start = i;
        }
    }
    if (end > start) Play(start, end - start);
}

// playing_ implies a non-null sound_: Start sets it only with a sound present, and Process ends
// playing before exchanging sounds.
void ug_wave_in::Play(int offset, int count) noexcept {
    if (!playing_) {
        Silence(offset, count);
    } else if (sound_->Channels() == 2) {
        Render<2>(offset, count);
    } else {
        Render<1>(offset, count);
    }
}

template <int Channels>
void ug_wave_in::Render(int offset, int count) noexcept {
    constexpr int kTaps = SineCInterpolation::kTaps;
    const WaveSound& sound = *sound_;
    float* const left = left_;
    float* const right = right_;
    const int end = offset + count;
    for (int i = offset; i < end; ++i) {
        if (pitchRuns_) increment_ = Increment(pitch_[i]);
        // Bits above the lower 24 are whole frames: a fraction of 0xC00000 plus an increment of
        // 0xC00000 moves one frame on and leaves 0x800000, half a frame.
        const std::uint64_t fraction = std::uint64_t{fraction_} + increment_;
        position_ += static_cast<std::int64_t>(fraction >> 24);
        fraction_ = static_cast<std::uint32_t>(fraction & 0xFFFFFF);
        // Once the gate falls the loop no longer applies, and the file plays on to its end.
        const bool looping = gateHigh_ && sound.Looped();
        if (looping && position_ >= sound.LoopEnd()) {
            // Overshooting the loop's end by some frames resumes that many frames into it.
            position_ = sound.LoopStart() + (position_ - sound.LoopEnd()) % (sound.LoopEnd() - sound.LoopStart());
            wrapped_ = true;
        }
        if (position_ >= sound.Frames()) {
            EndPlaying(i, end);
            return;
        }
        float seam[kTaps * Channels];
        // The filter window begins three frames before the position, so at position 0 it asks for
        // frame -3; WaveSound has to supply readable frames around the data.
        const float* frames = sound.Frame(position_ - 3);
        // The copy is made only when the window crosses a loop edge. With a loop end of 1000,
        // position 995 still reads directly and 996 does not.
        if (looping && (position_ + 4 >= sound.LoopEnd() || (wrapped_ && position_ - 3 < sound.LoopStart()))) {
            frames = LoopedFrames<Channels>(seam);
        }
        // The top 5 bits of the fraction pick one of 32 rows and the lower 19 blend it with the
        // next. 0x840000 gives row 16 and a blend of 0.5. Row 31 blends with row 32, so the table
        // needs 33 rows.
        const float* rowA = kernel_ + (fraction_ >> 19) * kTaps;
        const float* rowB = rowA + kTaps;
        const float blend = static_cast<float>(fraction_ & 0x7FFFF) * (1.0f / 524288.0f);
        float a[Channels] = {};
        float b[Channels] = {};
        for (int j = 0; j < kTaps; ++j) {
            for (int channel = 0; channel < Channels; ++channel) {
                a[channel] += frames[j * Channels + channel] * rowA[j];
                b[channel] += frames[j * Channels + channel] * rowB[j];
            }
        }
        // Full scale in the file is 5 V out.
        left[i] = (a[0] + (b[0] - a[0]) * blend) * 0.5f;
        // For a mono file this is channel 0 again, so both outputs carry the same signal.
        right[i] = (a[Channels - 1] + (b[Channels - 1] - a[Channels - 1]) * blend) * 0.5f;
    }
}

template <int Channels>
const float* ug_wave_in::LoopedFrames(float* seam) const noexcept {
    const WaveSound& sound = *sound_;
    const std::int64_t length = sound.LoopEnd() - sound.LoopStart();
    for (int j = 0; j < SineCInterpolation::kTaps; ++j) {
        // With a loop from 100 to 200, frame 201 is read as 101, and after a wrap frame 98 is read
        // as 198. Before the first wrap, frames ahead of the loop are the real lead-in and stay as
        // they are. The loop's length must be positive for these steps to end.
        std::int64_t frame = position_ - 3 + j;
        while (frame >= sound.LoopEnd()) frame -= length;
        while (wrapped_ && frame < sound.LoopStart()) frame += length;
        for (int channel = 0; channel < Channels; ++channel) seam[j * Channels + channel] = sound.Frame(frame)[channel];
    }
    return seam;
}

// Zeros are written until the countdown runs out. After that the unit may sleep, except while the
// gate is running, because Run must keep watching it for an edge.
void ug_wave_in::Silence(int offset, int count) noexcept {
    if (staticCountdown > 0) {
        FillSpan(left_ + offset, count, 0.0f);
        FillSpan(right_ + offset, count, 0.0f);
        staticCountdown -= count;
    } else if (plug(kGate)->state != ST_RUN) {
        SleepIfIdle(offset, count);
    }
}

void ug_wave_in::TestGate(int position) noexcept {
    const bool high = gate_[position] > 0.0f;
    // Only a change counts, so a repeated report of a high gate does not restart the file.
    if (high != gateHigh_) GateEdge(high, position);
}

void ug_wave_in::GateEdge(bool high, int position) noexcept {
    gateHigh_ = high;
    // A falling gate only ends the looping; a rising one starts the file over.
    if (high) Start(position);
}

void ug_wave_in::Start(int position) noexcept {
    if (!sound_) return;
    position_ = 0;
    fraction_ = 0;
    wrapped_ = false;
    increment_ = Increment(pitch_[position]);
    // A retrigger during playback rewinds without announcing the outputs again, since they are
    // already running.
    if (!playing_) {
        const std::uint32_t time = master->BlockStart() + static_cast<std::uint32_t>(position);
        plug(kLeft)->TransmitState(time, ST_RUN);
        plug(kRight)->TransmitState(time, ST_RUN);
    }
    playing_ = true;
}

// Clears the rest of the span and announces the stop at the exact sample. Process passes an empty
// span, which writes nothing; the restarted countdown then makes Silence write the zeros.
void ug_wave_in::EndPlaying(int position, int end) noexcept {
    FillSpan(left_ + position, end - position, 0.0f);
    FillSpan(right_ + position, end - position, 0.0f);
    const std::uint32_t time = master->BlockStart() + static_cast<std::uint32_t>(position);
    plug(kLeft)->TransmitState(time, ST_STOP);
    plug(kRight)->TransmitState(time, ST_STOP);
    playing_ = false;
    ResetStaticCountdown();
}
