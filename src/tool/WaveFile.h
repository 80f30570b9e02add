#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

struct sf_private_tag;

/// Why a wave file could not be read or written; the message names the file.
class WaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A whole sound file in memory: one buffer per channel, all of the same length.
struct WaveAudio {
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;

    std::size_t Frames() const { return channels.empty() ? 0 : channels.front().size(); }
};

/// How the samples of a written file are stored.
enum class WaveSampleFormat { Float32, Pcm16, Pcm24 };

/// WAV files for the command-line tool, through libsndfile: a whole file read into per-channel
/// buffers, and a file written block by block as a renderer produces it, so that a long render
/// never has to sit in memory.
class WaveFile {
public:
    /// Throws `WaveFileError`.
    static WaveAudio Read(const std::string& path);
    /// Creates (or truncates) a WAV file for writing. Throws `WaveFileError`.
    WaveFile(const std::string& path, int channels, int sampleRate, WaveSampleFormat format);
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    /// Appends `frames` frames, one buffer per channel. Throws `WaveFileError`.
    void Write(const float* const* channels, std::size_t frames);
    /// Finishes the file (its header is only complete then). Throws `WaveFileError`.
    void Close();

private:
    std::string path_;
    int channels_;
    sf_private_tag* file_ = nullptr;
    std::vector<float> interleaved_;
};
