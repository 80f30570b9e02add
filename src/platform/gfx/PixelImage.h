#pragma once
#include <cstdint>
#include <vector>

/// A picture held in memory for drawing. Each pixel is 0xAARRGGBB with the colour already
/// weighted by the opacity, so drawing it over a background adds the background weighted by
/// the transparency (255 - AA) / 256: one multiply per channel, and a fully transparent pixel
/// leaves the background as it was.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

/// A grey picture used as coverage: 255 shows the drawing colour, 0 leaves the background.
struct CoverageImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> levels;

    std::uint8_t At(int x, int y) const { return levels[static_cast<std::size_t>(y) * width + x]; }
};
