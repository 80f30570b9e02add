#pragma once
#include <memory>
#include <string>

/// A font found by face name and character height in pixels, as skins name them. The
/// system's font configuration picks the face or its metric-compatible stand-in ("Arial" is
/// drawn with a face of the same widths when Arial itself is not installed).
class GfxFont {
public:
    struct Handle;

    /// The font for `face` at `pixelHeight`; never fails: an unknown face gives the system's
    /// closest match, as a missing face does on any desktop.
    static GfxFont Create(const std::string& face, int pixelHeight);

    struct Extent {
        int width = 0;
        int height = 0;
    };
    /// The size UTF-8 `text` takes: its advance and the font's line height.
    Extent TextExtent(const std::string& text) const;
    /// The mean of the extents of "8" and "M": what controls size their text by.
    Extent AverageCharSize() const;

    const std::string& Face() const { return face_; }
    int PixelHeight() const { return pixelHeight_; }
    const Handle& Native() const { return *handle_; }

private:
    std::string face_;
    int pixelHeight_ = 0;
    std::shared_ptr<Handle> handle_;
};
