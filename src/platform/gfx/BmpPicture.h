#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// A picture of a skin folder in the one file format skins use: an uncompressed BMP of 24 or 32
/// bits per pixel. Skin folders come from anywhere, so reading checks every size against the
/// file's length before it allocates and refuses pictures beyond a sane size.
class BmpPicture {
public:
    /// Larger pictures are refused: a skin's pictures travel inside the patch.
    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxPixels = 1 << 24;

    /// Whether a picture of this size is one skins may hold; sizes are taken wide so that a
    /// hostile 32-bit field cannot overflow on the way in.
    static bool SizeAllowed(std::int64_t width, std::int64_t height);
    /// The sizes SizeAllowed accepts, for messages.
    static std::string SizeRule();

    /// The picture in a BMP file's bytes. Throws std::runtime_error saying what is wrong. The
    /// fourth byte of a 32-bit pixel is not read: transparency comes from a mask picture.
    static BmpPicture Parse(const std::vector<std::uint8_t>& bytes);
    /// The picture as a 24-bit BMP file.
    std::vector<std::uint8_t> Encode() const;

    int width = 0;
    int height = 0;
    /// Row by row from the top row, each pixel 0x00RRGGBB.
    std::vector<std::uint32_t> pixels;
};
