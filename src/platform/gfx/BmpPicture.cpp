/*
 * Reads BMP bytes into 0x00RRGGBB pixels, top row first, and writes such pixels back as a 24-bit
 * BMP. Parse works through the headers and throws through Refuse at the first thing it does not
 * accept; pixel storage is allocated only after both the size rule and the file's length have been
 * checked. Parse and Encode both take the row length from RowBytes, so they agree on the padding.
 */
#include "platform/gfx/BmpPicture.h"

#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;

// Reads four bytes, lowest first, with no range check of its own: the caller must know that at + 3
// lies inside the bytes. The top byte is widened before its shift because as an int it could reach
// the sign bit.
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t U16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutU16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

[[noreturn]] void Refuse(const std::string& why) { throw std::runtime_error(why); }

/// Bytes per stored row: rows are padded to whole 32-bit words.
std::uint64_t RowBytes(int width, int bitsPerPixel) {
    // Rounds the bits up to whole words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 gives 3
    // words, so a row takes 12 bytes, of which 9 hold colours.
    return (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

}  // namespace

bool BmpPicture::SizeAllowed(std::int64_t width, std::int64_t height) {
    // The sides are tested first, so the product is at most 16384 * 16384 and cannot overflow. The
    // pixel limit cuts further: 4096 x 4096 just fits, 16384 x 16384 does not.
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::string BmpPicture::SizeRule() {
    return "pictures are from 1 x 1 to " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) +
           " pixels, at most " + std::to_string(kMaxPixels) + " in all";
}

BmpPicture BmpPicture::Parse(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
        Refuse("not a BMP picture");
    }
    const std::uint32_t dataOffset = U32(bytes, 10);
    const std::uint32_t headerSize = U32(bytes, 14);
    // The fields read below lie in the first 40 bytes, which longer headers share; a shorter
    // header lays them out differently.
    if (headerSize < kInfoHeaderSize || headerSize > 1024) {
        Refuse("a BMP picture of an unknown kind (header of " + std::to_string(headerSize) + " bytes)");
    }
    const auto width = static_cast<std::int32_t>(U32(bytes, 18));
    const auto storedHeight = static_cast<std::int32_t>(U32(bytes, 22));
    const int bitsPerPixel = U16(bytes, 28);
    const std::uint32_t compression = U32(bytes, 30);
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        Refuse("a BMP picture of " + std::to_string(bitsPerPixel) +
               " bits per pixel; only pictures of 24 or 32 bits per pixel are read");
    }
    if (compression == kBitFields && bitsPerPixel == 32) {
        // Colour masks follow a 40-byte header, or sit inside a longer one.
        if (bytes.size() < kFileHeaderSize + kInfoHeaderSize + 12) Refuse("the BMP picture is cut short");
        const std::size_t masks = kFileHeaderSize + kInfoHeaderSize;
        // The pixel loop takes blue, green and red from fixed byte positions, so only the masks
        // that match this order are accepted.
        if (U32(bytes, masks) != 0xFF0000 || U32(bytes, masks + 4) != 0xFF00 || U32(bytes, masks + 8) != 0xFF) {
            Refuse("a BMP picture whose colours are not stored as red, green and blue bytes");
        }
    } else if (compression != kUncompressed) {
        Refuse("a compressed BMP picture; only uncompressed pictures are read");
    }
    // A negative height stores the rows from the top down.
    const bool topDown = storedHeight < 0;
    // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(storedHeight) : storedHeight;
    if (!SizeAllowed(width, height)) {
        Refuse("a BMP picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels; " + SizeRule());
    }
    const std::uint64_t rowBytes = RowBytes(width, bitsPerPixel);
    // The data may not start inside the headers, and every stored row, padding included, must lie
    // within the file; the pixel loop relies on this and checks nothing itself.
    if (dataOffset < kFileHeaderSize + headerSize || dataOffset + rowBytes * height > bytes.size()) {
        Refuse("the BMP picture is cut short");
    }

    BmpPicture picture;
    picture.width = width;
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<std::size_t>(width) * picture.height);
    const std::size_t pixelBytes = bitsPerPixel / 8;
    for (int row = 0; row < picture.height; ++row) {
        // In a bottom-up file of 3 rows, picture row 0 comes from stored row 2.
        const int storedRow = topDown ? row : picture.height - 1 - row;
        std::size_t at = dataOffset + static_cast<std::size_t>(storedRow * rowBytes);
        for (int x = 0; x < width; ++x, at += pixelBytes) {
            picture.pixels[static_cast<std::size_t>(row) * width + x] = bytes[at + 2] << 16 | bytes[at + 1] << 8 | bytes[at];
        }
    }
    return picture;
}

// Needs pixels to hold width * height entries, as Parse leaves them.
std::vector<std::uint8_t> BmpPicture::Encode() const {
    const std::uint64_t rowBytes = RowBytes(width, 24);
    const auto imageBytes = static_cast<std::uint32_t>(rowBytes * height);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kFileHeaderSize + kInfoHeaderSize + imageBytes);
    bytes.push_back('B');
    bytes.push_back('M');
    PutU32(bytes, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize) + imageBytes);
    PutU32(bytes, 0);
    PutU32(bytes, kFileHeaderSize + kInfoHeaderSize);
    PutU32(bytes, kInfoHeaderSize);
    PutU32(bytes, static_cast<std::uint32_t>(width));
    // A positive height marks the rows as stored from the bottom up, the order written below.
    PutU32(bytes, static_cast<std::uint32_t>(height));
    PutU16(bytes, 1);  // planes
    PutU16(bytes, 24);
    PutU32(bytes, kUncompressed);
    PutU32(bytes, imageBytes);
    PutU32(bytes, 2835);  // 72 dots per inch, in dots per metre
    PutU32(bytes, 2835);
    PutU32(bytes, 0);  // no palette
    PutU32(bytes, 0);
    // Rows bottom-up, each blue, green, red, padded to a whole word.
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(row) * width + x];
            bytes.push_back(static_cast<std::uint8_t>(pixel));
            bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
            bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
        }
        for (std::uint64_t pad = static_cast<std::uint64_t>(width) * 3; pad < rowBytes; ++pad) bytes.push_back(0);
    }
    return bytes;
}
