#pragma once
#include <cstdint>

/// One pixel entry of a skin picture as a patch stores it: the colour weighted by the pixel's
/// opacity (red in bits 8-15, green 16-23, blue 24-31) and its transparency t in bits 0-7
/// (0 opaque ... 255 invisible). Weighting by (256 - t) / 256 lets a drawing add the entry to
/// the background weighted by t / 256 with one multiply per channel. The patch tool makes
/// entries from pictures and the editor draws them: both go through these two conversions.
struct SkinPixel {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t transparency = 0;

    static SkinPixel Decode(std::uint32_t entry) {
        return {(entry >> 8) & 0xFF, (entry >> 16) & 0xFF, entry >> 24, entry & 0xFF};
    }
    /// The entry of a picture colour 0x00RRGGBB shown with transparency `t` (0...255).
    static std::uint32_t Encode(std::uint32_t colour, std::uint32_t t) {
        const auto weighted = [&](int shift) { return ((colour >> shift) & 0xFF) * (256 - t) / 256; };
        return weighted(0) << 24 | weighted(8) << 16 | weighted(16) << 8 | t;
    }
};
