// Reads untrusted bytes as a WAVE file and, when they are accepted, decodes every frame and
// checks that the data and the loop lie inside what was read, so that any read outside the
// bytes, any unbounded allocation or a loop a player could never leave shows up.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "document/wave/WaveFileHeader.h"
#include "document/wave/WaveSound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    WaveFileHeader header;
    std::string refusal;
    if (!header.Read(bytes, refusal)) {
        if (refusal.empty()) std::abort();
        return 0;
    }
    if (header.dataOffset + header.frames * header.FrameBytes() > size) std::abort();
    if (header.looped && !(header.loopStart < header.loopEnd && header.loopEnd <= header.frames)) std::abort();
    const WaveSound sound(header, bytes);
    float sum = 0.0f;
    for (std::int64_t frame = -WaveSound::kPad; frame < sound.Frames() + WaveSound::kPad; ++frame) {
        for (int channel = 0; channel < sound.Channels(); ++channel) sum += sound.Frame(frame)[channel];
    }
    volatile float sink = sum;
    (void)sink;
    return 0;
}
