#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "document/model/SkinRecords.h"
#include "platform/gfx/DrawContext.h"
#include "platform/gfx/PixelImage.h"

/// A skin picture ready to draw, made from the picture a patch stores, with how controls cut
/// it into frames. Normal and background pictures keep their pixels with their transparency;
/// a tint picture keeps one grey level per pixel and is drawn as coverage of a colour.
class SkinPicture {
public:
    enum Mode { kNormal = 0, kBackground = 1, kTint = 2 };

    /// The picture for `stored` in `mode`, or nothing with `fault` saying why when its size,
    /// pixel count or frames are impossible. A stored picture without a control description
    /// is one frame of its whole size.
    static std::optional<SkinPicture> Make(const CSkinBitmap& stored, Mode mode, std::string& fault);

    const std::string& Name() const { return name_; }
    Mode GetMode() const { return mode_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// The control description (frames, handle, range, response, type).
    const CAnimBitmap& Description() const { return description_; }
    int FrameWidth() const { return description_.frameSize.x; }
    int FrameHeight() const { return description_.frameSize.y; }
    /// The last frame's index: frames are stacked from the top, as many as fit the height.
    int MaxFrame() const { return description_.maxFrame; }

    /// Draws the `width` x `height` part starting at (srcX, srcY) at (x, y), each pixel over
    /// the background by its opacity. A tint picture draws in white.
    void Draw(DrawContext& dc, int x, int y, int width, int height, int srcX, int srcY) const;
    /// As Draw, but the grey levels of a tint picture are the coverage of `colour` (0x00RRGGBB);
    /// other pictures draw as Draw does.
    void DrawTinted(DrawContext& dc, int x, int y, int width, int height, int srcX, int srcY,
                    std::uint32_t colour) const;
    /// Draws frame `frame` (clamped to the frames there are) at (x, y).
    void DrawFrame(DrawContext& dc, int x, int y, int frame) const;
    /// Covers the clip box with the first frame as a plain copy: tiled from the origin at
    /// multiples of the frame size when the response mode is 0, else once at the origin.
    void PaintBackground(DrawContext& dc) const;

private:
    std::string name_;
    Mode mode_ = kNormal;
    int width_ = 0;
    int height_ = 0;
    CAnimBitmap description_;
    PixelImage image_;
    CoverageImage coverage_;
};
