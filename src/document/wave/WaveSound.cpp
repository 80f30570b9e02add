/*
 * Decodes in one pass at construction, with no bounds checks of its own: it relies on a header
 * whose Read succeeded on these same bytes.
 */
#include "document/wave/WaveSound.h"

#include <cmath>
#include <cstring>

WaveSound::WaveSound(const WaveFileHeader& header, std::span<const unsigned char> bytes) : header_(header) {
    const auto channels = static_cast<std::size_t>(header.channels);
    const auto count = static_cast<std::size_t>(header.frames) * channels;
    // The zero fill makes both pads silent, since the loops write only between them: 100 stereo
    // frames take 200 + 2 * 8 * 2 = 232 floats.
    samples_.assign(count + 2 * kPad * channels, 0.0f);
    const unsigned char* in = bytes.data() + header.dataOffset;
    float* out = samples_.data() + kPad * channels;
    switch (header.bitsPerSample) {
    case 8:
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(in[i] - 128) * (1.0f / 256.0f);
        break;
    case 16:
        for (std::size_t i = 0; i < count; ++i) {
            // The cast restores the sign: bytes 0x00, 0x80 join to 32768, become -32768 and give
            // -1.0.
            const auto value = static_cast<std::int16_t>(in[2 * i] | in[2 * i + 1] << 8);
            out[i] = static_cast<float>(value) * (1.0f / 32768.0f);
        }
        break;
    // Only 32-bit float gets here; ReadFormat refuses other widths.
    default:
        for (std::size_t i = 0; i < count; ++i) {
            // Widened before shifting, as a top byte of 128 or more would overflow a signed int.
            const std::uint32_t bits = static_cast<std::uint32_t>(in[4 * i]) | static_cast<std::uint32_t>(in[4 * i + 1]) << 8 |
                                       static_cast<std::uint32_t>(in[4 * i + 2]) << 16 |
                                       static_cast<std::uint32_t>(in[4 * i + 3]) << 24;
            float value;
            std::memcpy(&value, &bits, sizeof value);
            // A value that is no number would stay in every filter it reaches.
            out[i] = std::isfinite(value) ? value : 0.0f;
        }
        break;
    }
}
