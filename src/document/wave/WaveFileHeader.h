#pragma once
// What a WAVE file says about its sound: the format, where the sample frames lie and the loop.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

/// The header of a WAVE file held in memory, read through the RIFF chunk walk: the "fmt "
/// record, the place of the "data" chunk and the first loop of a "smpl" chunk. Every field is
/// checked against the bytes that hold it, so a truncated or hostile file is refused with the
/// message the user sees, and never leads a player past its data or into an endless loop.
class WaveFileHeader {
public:
    static constexpr int kPcm = 1;
    static constexpr int kFloat = 3;

    static constexpr const char* kNotValid = "This is not a valid WAVE file format";
    static constexpr const char* kMultichannel = "Multichannel WAVE file format is not supported";
    static constexpr const char* kPcmWidth =
        "This WAVE file format is not supported.  Convert it to 16 bit uncompressed mono or stereo.";
    static constexpr const char* kOtherFormat = "This WAVE file format is not supported.  Convert it to PCM or Float.";
    static constexpr const char* kLoopDropped =
        "The loop of this WAVE file does not end after its start: the file plays without it";

    /// Reads the header from the whole file. False with `refusal` set to the message when the
    /// file cannot be played.
    bool Read(std::span<const unsigned char> bytes, std::string& refusal);

    int formatTag = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::uint32_t sampleRate = 0;
    /// Where the sample frames start in the file, and how many whole frames it holds.
    std::size_t dataOffset = 0;
    std::uint64_t frames = 0;
    /// The first loop of the "smpl" chunk as frames, the end excluded; only when `looped`.
    bool looped = false;
    std::uint64_t loopStart = 0;
    std::uint64_t loopEnd = 0;
    /// Set when the file was played other than it says (a loop that does not end after its
    /// start is dropped): the message that tells the user.
    std::string correction;

    std::size_t FrameBytes() const noexcept {
        return static_cast<std::size_t>(bitsPerSample / 8) * static_cast<std::size_t>(channels);
    }

private:
    bool ReadFormat(std::span<const unsigned char> chunk, std::string& refusal);
    void ReadLoop(std::span<const unsigned char> chunk);
};
