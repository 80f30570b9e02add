#include "document/model/SkinRecords.h"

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
