#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/archive/Archive.h"

/// A font category of a skin as a patch stores it: category, face, size and colour (0x00BBGGRR).
class SkinFontInfo : public PersistentObject {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    std::string category;
    std::string face;
    int32_t size = 0;
    int32_t colour = 0;
};

/// A skin picture as a patch stores it: its size, name and pixels. The pixels stay as stored
/// (32-bit entries, colour pre-multiplied with the transparency in the low byte) until the skin
/// list turns them into pictures.
class CSkinBitmap : public PersistentObject {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    int32_t height = 0;
    int32_t width = 0;
    std::string name;
    /// 1 when the pixel entries carry transparency, 0 when the picture had none.
    uint32_t hasTransparency = 0;
    std::vector<uint32_t> pixels;
};

/// A control picture: a skin picture plus how a control animates and drags it.
class CAnimBitmap : public CSkinBitmap {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    int32_t segmentCount = 5;
    int32_t responseMode = 0;
    int32_t rangeEnd = 50;
    int32_t rangeStart = 0;
    ArchiveRect handleRect{0, 0, 10, 10};
    ArchivePoint frameSize{10, 10};
    int32_t maxFrame = -1;
    int32_t type = 1;
};

/// One skin carried inside a patch, stored inline (not as an object): its name, pictures and
/// fonts.
struct SkinInfo {
    void Serialize(Archive& ar);

    std::string name;
    std::vector<std::unique_ptr<CSkinBitmap>> bitmaps;
    std::vector<std::unique_ptr<SkinFontInfo>> fonts;
};
