#pragma once
#include <cstdint>
#include <memory>
#include <optional>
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
    /// What makes this picture unusable, if anything: a size beyond what skins hold, or a pixel
    /// count other than its size gives. Everything that draws or writes a picture divides by
    /// its sizes, indexes its pixels with them or allocates by them, so a stored picture is
    /// checked before it is used.
    virtual std::optional<std::string> Fault() const;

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
    /// Adds to the picture's faults frames that do not fit it.
    std::optional<std::string> Fault() const override;
    /// What is wrong with frames of `frame` cut from a picture of `width` x `height`, if
    /// anything. Frames are stacked from the top and their count is the picture's height
    /// divided by a frame's: an empty or negative frame would divide by zero or overflow, and
    /// one larger than its picture would show pixels that are not there.
    static std::optional<std::string> FrameFault(int width, int height, ArchivePoint frame);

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
