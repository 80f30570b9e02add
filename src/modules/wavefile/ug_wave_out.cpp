/*
 * Turns input samples into WAVE bytes on the audio thread, passes them through a ring to the file
 * worker, and completes the header when the recording ends. Open picks one of four Write
 * instantiations by channel count and sample format; Write calls Put for each sample, Put pushes
 * full chunks, and Serve pops them into the file. In File and No Audio modes Open also schedules
 * the engine's stop. Finish must detach from the worker before it drains the ring itself, because
 * from then on the closing thread takes over the ring's reading end and the byte count.
 */
#include "modules/wavefile/ug_wave_out.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/QvAudioMaster.h"
#include "engine/core/connector.h"
#include "modules/wavefile/WaveFileText.h"
#include "platform/os/SoundFilePlayer.h"
#include "platform/os/SystemClock.h"

namespace {

// The RIFF part takes 12 bytes, the "fmt " chunk 8 + 16 and the head of the data chunk 8. Header
// must fill exactly this many.
constexpr std::size_t kHeaderBytes = 44;

// Stores the lowest byte first whatever the host's order, and moves `at` past it: 44100 (0xAC44)
// in four bytes becomes 44 AC 00 00.
void PutWord(std::uint8_t*& at, std::uint32_t value, int bytes) noexcept {
    for (int i = 0; i < bytes; ++i) *at++ = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutCode(std::uint8_t*& at, const char* code) noexcept {
    std::memcpy(at, code, 4);
    at += 4;
}

/// The header of a WAVE file of `dataBytes` bytes of sound.
std::array<std::uint8_t, kHeaderBytes> Header(bool isFloat, int channels, float sampleRate, int bits,
                                              std::uint64_t dataBytes) noexcept {
    // The sizes are 32-bit: a longer recording is labelled as long as a header can say.
    const auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto channelCount = static_cast<std::uint32_t>(channels);
    const auto width = static_cast<std::uint32_t>(bits);
    std::array<std::uint8_t, kHeaderBytes> header{};
    std::uint8_t* at = header.data();
    PutCode(at, "RIFF");
    // The RIFF size leaves out its own first 8 bytes, so it is the sound plus 44 - 8 = 36. The
    // clamp above keeps this sum within 32 bits.
    PutWord(at, size + 36, 4);
    PutCode(at, "WAVE");
    PutCode(at, "fmt ");
    PutWord(at, 16, 4);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    PutWord(at, isFloat ? 3 : 1, 2);
    PutWord(at, channelCount, 2);
    PutWord(at, rate, 4);
    // Bytes per second: 16-bit stereo at 44100 Hz gives 2 * 16 * 44100 / 8 = 176400.
    PutWord(at, channelCount * width * rate / 8, 4);
    PutWord(at, width / 8 * channelCount, 2);
    PutWord(at, width, 2);
    PutCode(at, "data");
    PutWord(at, size, 4);
    return header;
}

} // namespace

ug_wave_out::~ug_wave_out() { Finish(); }

// The entries stand in the order of the Plug enum, and the choice texts in the order of Mode and
// Format. Open tests values against those enums, so change both together.
void ug_wave_out::ListInterface(InterfaceObjectArray& list) {
    list.Add(left_, "Left (Mono)", DR_IN, "", "", IO_NOT_POLYPHONIC);
    list.Add(right_, "Right", DR_IN, "", "", IO_NOT_POLYPHONIC);
    list.Add(fileName_, "File Name", DR_IN, "Wavefile", "wav", IO_LIST_AS_CHOICES, kWaveFileNameHint);
    list.Add(mode_, "Mode", DR_IN, "1", "File,Speaker,No Audio", 0,
             "'File' mode directs output to a WAV file, 'Speaker' to the default DirectSound device");
    list.Add(sampleTime_, "Sample Time", DR_PARAMETER, "4", "", 0, "Sets length of WAV file, in seconds");
    list.Add(play_, "Play Wavefile", DR_PARAMETER, "1", "", 0,
             "Plays sound once it is written to file (only applies to 'File' mode)");
    list.Add(reportStats_, "Report Stats", DR_PARAMETER, "0", "", 0,
             "After writing to File, shows efficiency statistics");
    list.Add(format_, "Format", DR_PARAMETER, "0", "16 bit, 32 bit float", 0,
             "Sets the file format when recording to disk");
}

void ug_wave_out::Open() {
    ug_base::Open();
    // This stays the routine in Speaker and No Audio modes, and when the file cannot be created.
    SetProcess(&ug_wave_out::SleepIfIdle);
    openedMode_ = mode_;
    channels_ = plug(kRight)->connectors.empty() ? 1 : 2;
    const bool isFloat = format_ == kFloat;
    bits_ = isFloat ? 32 : 16;
    filled_ = 0;
    dataBytes_ = 0;
    if (openedMode_ == kFile) {
        // On failure no stop is scheduled and the worker is not attached.
        if (!file_.Create(*this, fileName_, "wav", kHeaderBytes)) return;
        // The worker may call Serve from here on, so the file must be open and the byte count
        // already reset.
        master->Files().Attach(*this);
        if (channels_ == 2) {
            isFloat ? SetProcess(&ug_wave_out::Write<2, true>) : SetProcess(&ug_wave_out::Write<2, false>);
        } else {
            isFloat ? SetProcess(&ug_wave_out::Write<1, true>) : SetProcess(&ug_wave_out::Write<1, false>);
        }
    }
    if (openedMode_ == kFile || openedMode_ == kNoAudio) {
        finished_ = false;
        startMilliseconds_ = MillisecondClock();
        // The stop falls on the last sample recorded: 4 s at 44100 Hz is 176400 samples, so it
        // runs 176399 after the current clock. Length is at least 1, so the time never lies in the
        // past.
        PostRunFunction(clock + Length() - 1, &ug_wave_out::StopEngine);
    }
}

std::uint32_t ug_wave_out::Length() const noexcept {
    const double samples = std::floor(static_cast<double>(SampleRate()) * sampleTime_);
    // A time that is no number, or none at all, records one sample; a huge one stays inside
    // what the sample clock can schedule.
    return samples >= 1.0 ? static_cast<std::uint32_t>(std::min(samples, 2147483648.0)) : 1;
}

// Only asks for the stop; the file is completed later, when Close or the destructor runs Finish.
void ug_wave_out::StopEngine() { master->RequestStop(); }

// Open reads the name and mode once, so a later change only reports that a restart is needed.
// Changes up to clock 5 are not reported.
void ug_wave_out::OnPlugStateChange(std::uint32_t, connector* c, state_type) noexcept {
    if (clock > 5 && (c->to == plug(kFileName) || c->to == plug(kMode))) Report(kRestartSound);
}

// Channel count and format are template arguments, so the loop does not test them for each sample.
// Stereo frames are interleaved, left first.
template <int Channels, bool Float>
void ug_wave_out::Write(int offset, int count) noexcept {
    const float* left = left_;
    const float* right = right_;
    for (int i = offset; i < offset + count; ++i) {
        Put<Float>(left[i]);
        if constexpr (Channels == 2) Put<Float>(right[i]);
    }
}

template <bool Float>
void ug_wave_out::Put(float sample) noexcept {
    std::uint8_t* at = filling_.bytes.data() + filled_;
    if constexpr (Float) {
        std::memcpy(at, &sample, sizeof sample);
        filled_ += sizeof sample;
    } else {
        // The limit keeps the scaled value inside 16 bits: 0.999 * 32768 rounds to 32735. A NaN
        // fails both comparisons and passes through to the test below.
        const float clamped = sample > 0.999f ? 0.999f : (sample < -0.999f ? -0.999f : sample);
        // A sample that is no number is written as silence.
        const auto value = static_cast<std::int16_t>(clamped == clamped ? std::lround(clamped * 32768.0f) : 0);
        at[0] = static_cast<std::uint8_t>(value);
        at[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
        filled_ += 2;
    }
    // Frames are 2, 4 or 8 bytes, so a chunk always ends on a whole frame.
    if (filled_ == kChunkBytes) {
        // Filling starts over whether or not the ring had room, so an overrun loses a whole chunk
        // and the channels stay aligned.
        ring_.Push(filling_);
        filled_ = 0;
    }
}

// Runs on the worker, and once more from Finish. Only bytes that Append accepted are counted,
// since the header's sizes come from this count.
void ug_wave_out::Serve() noexcept {
    Chunk chunk;
    while (!file_.Failed() && ring_.Pop(chunk)) {
        if (file_.Append(chunk.bytes)) dataBytes_ += kChunkBytes;
    }
}

void ug_wave_out::Close() {
    Finish();
    ug_base::Close();
}

void ug_wave_out::Finish() noexcept {
    if (finished_) return;
    // Set before the work, so the destructor's call after Close returns at once.
    finished_ = true;
    if (file_.IsOpen()) {
        master->Files().Detach(*this);
        Serve();
        // The last chunk is usually partly filled and never reached the ring, so it is written
        // directly, after everything the ring held.
        if (file_.Append(std::span(filling_.bytes.data(), filled_))) dataBytes_ += filled_;
        filled_ = 0;
        file_.Finish(Header(bits_ == 32, channels_, SampleRate(), bits_, dataBytes_));
        if (Dropped() != 0) {
            Report(std::to_string(Dropped() * kChunkBytes) +
                   " bytes of sound were lost: the file could not be written fast enough");
        }
        if (play_ && !file_.Failed()) PlaySoundFileInBackground(file_.Path());
    }
    if (reportStats_) ReportStatistics();
}

void ug_wave_out::ReportStatistics() noexcept {
    // A run shorter than the clock's step counts as one step, rather than dividing by zero.
    const double elapsed = std::max(static_cast<double>(MillisecondClock() - startMilliseconds_), 1.0) * 0.001;
    // Sound time against elapsed time: 10 s rendered in 2 s shows as 500%.
    const double rendered = static_cast<double>(master->Now()) / SampleRate();
    char text[160];
    std::snprintf(text, sizeof text, "%.1f seconds of sound rendered in %.2f s.  Efficiency = %.2f%%\n", rendered,
                  elapsed, rendered / elapsed * 100.0);
    Report(text);
}
