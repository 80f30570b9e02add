#pragma once
#include <cstdint>
#include <string>

#include "platform/gfx/GfxFont.h"
#include "platform/gfx/GfxRect.h"
#include "platform/gfx/PixelImage.h"

/// Where panel objects draw. Coordinates are relative to an origin that painting moves to
/// each object's corner; every drawing is cut to the clip box. Colours are 0x00RRGGBB.
/// One backend draws into images in memory (ImageSurface); a window copies such images out,
/// so the pictures are the same on every platform.
class DrawContext {
public:
    virtual ~DrawContext() = default;

    /// Keeps the origin and clip box until the matching Restore.
    virtual void Save() = 0;
    virtual void Restore() = 0;
    /// Moves the origin by (dx, dy) in current coordinates.
    virtual void Translate(int dx, int dy) = 0;
    /// Narrows the clip box to its common part with `rect`.
    virtual void Clip(const GfxRect& rect) = 0;
    /// The clip box in current coordinates; empty when nothing can be drawn.
    virtual GfxRect ClipBox() const = 0;
    bool RectVisible(const GfxRect& rect) const { return ClipBox().Intersects(rect); }

    virtual void FillRect(const GfxRect& rect, std::uint32_t colour) = 0;

    /// Draws the `width` x `height` part of `image` starting at (srcX, srcY) at (x, y), each
    /// pixel over the background by its opacity. Parts outside the image are not drawn.
    virtual void DrawImage(const PixelImage& image, int x, int y, int width, int height, int srcX, int srcY) = 0;
    /// As DrawImage, but the colours replace the background whatever their opacity.
    virtual void CopyImage(const PixelImage& image, int x, int y, int width, int height, int srcX, int srcY) = 0;
    /// Draws `colour` with the coverage of each pixel of the part of `coverage`:
    /// (g * colour + (256 - g) * background) / 256, exactly colour at 255 and nothing at 0.
    virtual void DrawTinted(const CoverageImage& coverage, int x, int y, int width, int height, int srcX, int srcY,
                            std::uint32_t colour) = 0;

    enum class Align { Left, Centre, Right };
    /// Draws one line of UTF-8 text with its top edge at `y`, aligned at `x`. Bytes that are
    /// not UTF-8 are drawn as "?".
    virtual void Text(const GfxFont& font, int x, int y, Align align, const std::string& text,
                      std::uint32_t colour) = 0;
};
