#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/DrawContext.h"

struct _cairo_surface;

/// An opaque picture in memory that panels draw into without any display: the headless
/// backend of DrawContext, written out as PNG for panel pictures and read back by tests.
class ImageSurface : public DrawContext {
public:
    /// A black surface of `width` x `height` pixels (each at least 1).
    ImageSurface(int width, int height);
    ~ImageSurface() override;
    ImageSurface(const ImageSurface&) = delete;
    ImageSurface& operator=(const ImageSurface&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// The pixel at (x, y) in surface coordinates as 0x00RRGGBB.
    std::uint32_t Pixel(int x, int y) const;
    /// Writes the surface as a PNG, each pixel enlarged to `scale` x `scale`; false when the
    /// file cannot be written.
    bool WritePng(const std::string& path, int scale = 1) const;
    /// The pixels of a PNG file as 0x00RRGGBB, row by row, with its size; empty when it
    /// cannot be read.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };
    static Picture ReadPng(const std::string& path);
    /// The cairo surface holding the pixels, for a window that copies them out.
    _cairo_surface* CairoSurface() const;

    void Save() override;
    void Restore() override;
    void Translate(int dx, int dy) override;
    void Clip(const GfxRect& rect) override;
    GfxRect ClipBox() const override;
    void FillRect(const GfxRect& rect, std::uint32_t colour) override;
    void DrawImage(const PixelImage& image, int x, int y, int width, int height, int srcX, int srcY) override;
    void CopyImage(const PixelImage& image, int x, int y, int width, int height, int srcX, int srcY) override;
    void DrawTinted(const CoverageImage& coverage, int x, int y, int width, int height, int srcX, int srcY,
                    std::uint32_t colour) override;
    void Text(const GfxFont& font, int x, int y, Align align, const std::string& text, std::uint32_t colour) override;

private:
    struct State {
        int originX = 0;
        int originY = 0;
        GfxRect clip;  // in surface coordinates
    };
    /// Calls `pixel(destination, sx, sy)` for each surface pixel of the part of a source of
    /// `sourceWidth` x `sourceHeight` that lands inside the clip box.
    template <class PerPixel>
    void ForEachPixel(int x, int y, int width, int height, int srcX, int srcY, int sourceWidth, int sourceHeight,
                      PerPixel pixel);
    void SyncCairoState();

    int width_;
    int height_;
    struct Cairo;
    std::unique_ptr<Cairo> cairo_;
    std::vector<State> states_;
};
