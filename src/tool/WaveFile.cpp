#include "tool/WaveFile.h"

#include <sndfile.h>

namespace {

/// Frames moved through the interleaved scratch buffer at a time when reading.
constexpr sf_count_t kReadFrames = 4096;

int SndfileFormat(WaveSampleFormat format) {
    switch (format) {
        case WaveSampleFormat::Pcm16: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case WaveSampleFormat::Pcm24: return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        case WaveSampleFormat::Float32: break;
    }
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}

}  // namespace

WaveAudio WaveFile::Read(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw WaveFileError(path + ": " + sf_strerror(nullptr));
    WaveAudio audio;
    audio.sampleRate = info.samplerate;
    audio.channels.resize(static_cast<std::size_t>(info.channels));
    // Read until the data ends rather than trusting the frame count of the header, so that a
    // file claiming more than it holds costs only what it holds.
    std::vector<float> block(static_cast<std::size_t>(kReadFrames * info.channels));
    for (;;) {
        const sf_count_t frames = sf_readf_float(file, block.data(), kReadFrames);
        if (frames <= 0) break;
        for (sf_count_t frame = 0; frame < frames; ++frame) {
            for (int channel = 0; channel < info.channels; ++channel) {
                audio.channels[static_cast<std::size_t>(channel)].push_back(block[frame * info.channels + channel]);
            }
        }
    }
    const int error = sf_error(file);
    const std::string reason = sf_strerror(file);
    sf_close(file);
    if (error != SF_ERR_NO_ERROR) throw WaveFileError(path + ": " + reason);
    return audio;
}

WaveFile::WaveFile(const std::string& path, int channels, int sampleRate, WaveSampleFormat format)
    : path_(path), channels_(channels) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SndfileFormat(format);
    if (channels < 1 || !sf_format_check(&info)) {
        throw WaveFileError(path + ": cannot write " + std::to_string(channels) + " channels at " +
                            std::to_string(sampleRate) + " Hz");
    }
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr) throw WaveFileError(path + ": " + sf_strerror(nullptr));
    // Integer formats clip what lies beyond full scale instead of wrapping it around.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A float file would carry a peak chunk stamped with the time of writing: without it, the
    // same audio always gives the same bytes.
    sf_command(file_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

WaveFile::~WaveFile() {
    if (file_ != nullptr) sf_close(file_);
}

void WaveFile::Write(const float* const* channels, std::size_t frames) {
    interleaved_.resize(frames * static_cast<std::size_t>(channels_));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels_; ++channel) {
            interleaved_[frame * channels_ + channel] = channels[channel][frame];
        }
    }
    const auto count = static_cast<sf_count_t>(frames);
    if (sf_writef_float(file_, interleaved_.data(), count) != count) {
        throw WaveFileError(path_ + ": " + sf_strerror(file_));
    }
}

void WaveFile::Close() {
    const int error = sf_close(file_);
    file_ = nullptr;
    if (error != 0) throw WaveFileError(path_ + ": " + sf_error_number(error));
}
