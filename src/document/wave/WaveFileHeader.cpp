#include "document/wave/WaveFileHeader.h"

#include <vector>

#include "document/soundfont/CRiffFile.h"

namespace {

/// The "fmt " record's fields up to the bits per sample.
constexpr std::size_t kFormatBytes = 16;
/// The sampler record's fixed part before its loop records, and one loop record.
constexpr std::size_t kSamplerBytes = 36;
constexpr std::size_t kLoopBytes = 24;

std::uint32_t Word16(std::span<const unsigned char> bytes, std::size_t at) noexcept {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}

std::uint32_t Word32(std::span<const unsigned char> bytes, std::size_t at) noexcept {
    return Word16(bytes, at) | Word16(bytes, at + 2) << 16;
}

} // namespace

bool WaveFileHeader::Read(std::span<const unsigned char> bytes, std::string& refusal) {
    *this = WaveFileHeader();
    std::vector<unsigned char> format;
    std::vector<unsigned char> sampler;
    std::uint32_t dataStart = 0;
    std::uint32_t dataBytes = 0;
    const riff_match wanted[] = {
        {"format", 0, CRiffFile::FourCC("fmt "), &format, nullptr, 0, nullptr},
        {"data", 0, CRiffFile::FourCC("data"), nullptr, &dataBytes, 1, &dataStart},
        {"sampler", 0, CRiffFile::FourCC("smpl"), &sampler, nullptr, 0, nullptr},
    };
    CRiffFile riff(bytes);
    std::string fault;
    if (!riff.Walk(wanted, fault)) {
        refusal = std::string(kNotValid) + " (" + fault + ")";
        return false;
    }
    if (riff.FormType() != CRiffFile::FourCC("WAVE") || dataStart == 0) {
        refusal = kNotValid;
        return false;
    }
    if (!ReadFormat(format, refusal)) return false;
    dataOffset = dataStart;
    // A last frame cut short is not played.
    frames = dataBytes / FrameBytes();
    ReadLoop(sampler);
    return true;
}

bool WaveFileHeader::ReadFormat(std::span<const unsigned char> chunk, std::string& refusal) {
    // A missing or short record has no format to play by.
    if (chunk.size() < kFormatBytes) {
        refusal = kNotValid;
        return false;
    }
    formatTag = static_cast<int>(Word16(chunk, 0));
    channels = static_cast<int>(Word16(chunk, 2));
    sampleRate = Word32(chunk, 4);
    bitsPerSample = static_cast<int>(Word16(chunk, 14));
    if (channels > 2) {
        refusal = kMultichannel;
        return false;
    }
    // No channels or no rate: no frame size to step by, no pitch to play at.
    if (channels == 0 || sampleRate == 0) {
        refusal = kNotValid;
        return false;
    }
    if (formatTag == kPcm) {
        if (bitsPerSample != 8 && bitsPerSample != 16) {
            refusal = kPcmWidth;
            return false;
        }
    } else if (formatTag != kFloat || bitsPerSample != 32) {
        // Float samples of another width would be read as if they were integers.
        refusal = kOtherFormat;
        return false;
    }
    return true;
}

void WaveFileHeader::ReadLoop(std::span<const unsigned char> chunk) {
    if (chunk.size() < kSamplerBytes + kLoopBytes || Word32(chunk, 28) == 0) return;
    const std::uint64_t start = Word32(chunk, kSamplerBytes + 8);
    // The end frame is played as part of the loop.
    const std::uint64_t end = std::uint64_t{Word32(chunk, kSamplerBytes + 12)} + 1;
    if (end <= start + 1) {
        correction = kLoopDropped;
        return;
    }
    // A loop that ends beyond the data is never reached: the file plays to its end.
    if (end > frames) return;
    looped = true;
    loopStart = start;
    loopEnd = end;
}
