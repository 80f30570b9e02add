/*
 * Reads and writes the skin pictures, fonts and skins a patch carries, and tells whether a picture
 * is usable. One Serialize serves both directions, so the order of its calls is the stored layout.
 * Loading does not judge the sizes it reads: Fault has to be asked separately before a picture is
 * used.
 */
#include "document/model/SkinRecords.h"

#include "platform/gfx/BmpPicture.h"

namespace {

std::string Size(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

const ArchiveClass SkinFontInfo::archiveClass = ArchiveClass::Of<SkinFontInfo>("SkinFontInfo", 1);
const ArchiveClass CSkinBitmap::archiveClass = ArchiveClass::Of<CSkinBitmap>("CSkinBitmap", 1);
const ArchiveClass CAnimBitmap::archiveClass = ArchiveClass::Of<CAnimBitmap, CSkinBitmap>("CAnimBitmap", 1);

void SkinFontInfo::Serialize(Archive& ar) {
    ar.Io(category);
    ar.Io(face);
    ar.Io(size);
    ar.Io(colour);
}

void CSkinBitmap::Serialize(Archive& ar) {
    ar.Io(height);
    ar.Io(width);
    ar.Io(name);
    uint32_t count = static_cast<uint32_t>(pixels.size());
    ar.Io(count);
    ar.Io(hasTransparency);
    if (ar.IsLoading()) {
        // The count comes from the file: make sure the bytes are there before allocating.
        ar.RequireBytes(static_cast<uint64_t>(count) * sizeof(uint32_t));
        pixels.resize(count);
    }
    // When loading, the vector already has its stored size here, so the same loop fills it or
    // writes it.
    for (auto& pixel : pixels) ar.Io(pixel);
}

void CAnimBitmap::Serialize(Archive& ar) {
    CSkinBitmap::Serialize(ar);
    ar.Io(segmentCount);
    ar.Io(responseMode);
    ar.Io(rangeEnd);
    ar.Io(rangeStart);
    ar.Io(handleRect);
    ar.Io(frameSize);
    ar.Io(maxFrame);
    ar.Io(type);
}

void SkinInfo::Serialize(Archive& ar) {
    ar.Io(name);
    ar.Io(bitmaps);
    ar.Io(fonts);
}

std::optional<std::string> CSkinBitmap::Fault() const {
    if (!BmpPicture::SizeAllowed(width, height)) return "is " + Size(width, height) + "; " + BmpPicture::SizeRule();
    // Multiplied only after the size rule has passed, so the product is taken of admitted sizes
    // alone.
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() != count) {
        return "holds " + std::to_string(pixels.size()) + " pixel values for a picture of " + Size(width, height);
    }
    return std::nullopt;
}

std::optional<std::string> CAnimBitmap::Fault() const {
    // The picture's own fault comes first, as frames can only be measured against a valid size.
    if (auto fault = CSkinBitmap::Fault()) return fault;
    return FrameFault(width, height, frameSize);
}

std::optional<std::string> CAnimBitmap::FrameFault(int width, int height, ArchivePoint frame) {
    // Both sides must fit: in a picture of 32 x 320, a frame of 32 x 32 passes, while 33 x 32 or
    // 32 x 0 is refused.
    if (frame.x >= 1 && frame.y >= 1 && frame.x <= width && frame.y <= height) return std::nullopt;
    return "frames of " + Size(frame.x, frame.y) + " do not fit its picture of " + Size(width, height) +
           "; a frame is from 1 x 1 pixel to the picture's size";
}
