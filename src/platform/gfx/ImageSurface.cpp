/*
 * Draws into a cairo image in memory by two routes. Fills and images go through ForEachPixel,
 * which writes the pixel memory directly; text goes through cairo, after SyncCairoState has copied
 * the current origin and clip box to it. Both routes take these from the top of the states_ stack,
 * where the clip box is kept in surface coordinates. Because they share one image, cairo is
 * flushed before the memory is touched and told afterwards which part changed.
 */
#include "platform/gfx/ImageSurface.h"

#include <cairo.h>

#include <algorithm>

#include "platform/gfx/GfxFontHandle.h"
#include "platform/gfx/WellFormedUtf8.h"

// Owns the surface and its drawing context, and releases the context first because it draws on the
// surface.
struct ImageSurface::Cairo {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    ~Cairo() {
        if (cr != nullptr) cairo_destroy(cr);
        if (surface != nullptr) cairo_surface_destroy(surface);
    }
};

namespace {

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

void SetColour(cairo_t* cr, std::uint32_t colour) {
    cairo_set_source_rgb(cr, Channel(colour, 16) / 255.0, Channel(colour, 8) / 255.0, Channel(colour, 0) / 255.0);
}

/// Each channel of `over` plus the background's weighted by `weight` / 256.
std::uint32_t AddWeighted(std::uint32_t over, std::uint32_t background, std::uint32_t weight) {
    // Expects `over` to be already multiplied by its opacity, so only the background is weighted.
    // With a level of 128 over a background of 200 at weight 127, the result is 128 + 200 * 127 /
    // 256 = 227. The limit of 255 keeps a sum that is too large from carrying into the next
    // channel.
    std::uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        const std::uint32_t level = Channel(over, shift) + Channel(background, shift) * weight / 256;
        result |= std::min<std::uint32_t>(level, 255) << shift;
    }
    return result;
}

}  // namespace

ImageSurface::ImageSurface(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), cairo_(std::make_unique<Cairo>()) {
    cairo_->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    cairo_->cr = cairo_create(cairo_->surface);
    // The base state must exist before FillRect, which reads the origin and clip box from it. Its
    // clip box is the whole surface.
    states_.push_back({0, 0, {0, 0, width_, height_}});
    FillRect({0, 0, width_, height_}, 0);
}

// Defined here, where Cairo is a complete type, as the unique_ptr needs to delete it.
ImageSurface::~ImageSurface() = default;

// x and y are not checked and must lie on the surface. The mask drops the top byte, which this
// format leaves unused.
std::uint32_t ImageSurface::Pixel(int x, int y) const {
    cairo_surface_flush(cairo_->surface);
    const unsigned char* data = cairo_image_surface_get_data(cairo_->surface);
    const int stride = cairo_image_surface_get_stride(cairo_->surface);
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x] & 0xFFFFFF;
}

// The surface stays owned by this object: the caller gets no reference of its own and must not
// destroy it.
cairo_surface_t* ImageSurface::CairoSurface() const {
    cairo_surface_flush(cairo_->surface);
    return cairo_->surface;
}

bool ImageSurface::WritePng(const std::string& path, int scale) const {
    scale = std::clamp(scale, 1, 16);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_ * scale, height_ * scale);
    cairo_t* cr = cairo_create(out);
    // Scaling comes before setting the source, since cairo ties a source to the coordinates in
    // force when it is set; the other way round the picture would not be enlarged.
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, cairo_->surface, 0, 0);
    // Enlarged pixels stay sharp squares.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    return written;
}

ImageSurface::Picture ImageSurface::ReadPng(const std::string& path) {
    Picture picture;
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns a surface in an error state, the picture stays as constructed, and
    // the surface is still released below.
    if (cairo_surface_status(read) == CAIRO_STATUS_SUCCESS) {
        picture.width = cairo_image_surface_get_width(read);
        picture.height = cairo_image_surface_get_height(read);
        // Drawn onto an opaque surface so that any PNG reads as opaque colours.
        ImageSurface copy(picture.width, picture.height);
        // Transparent parts show the black that a new surface is filled with.
        cairo_set_source_surface(copy.cairo_->cr, read, 0, 0);
        cairo_paint(copy.cairo_->cr);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(copy.Pixel(x, y));
        }
    }
    cairo_surface_destroy(read);
    return picture;
}

void ImageSurface::Save() { states_.push_back(states_.back()); }

void ImageSurface::Restore() {
    // The base state stays, so a Restore without a Save changes nothing and states_.back() remains
    // valid.
    if (states_.size() > 1) states_.pop_back();
}

void ImageSurface::Translate(int dx, int dy) {
    states_.back().originX += dx;
    states_.back().originY += dy;
}

void ImageSurface::Clip(const GfxRect& rect) {
    State& state = states_.back();
    // Stored in surface coordinates, so a later Translate does not move the box: with the origin
    // at (10, 20), a 5 x 5 box at (0, 0) becomes 10, 20 to 15, 25. Intersecting can only shrink
    // it, so it never leaves the surface.
    state.clip = state.clip.Intersect(rect.Offset(state.originX, state.originY));
}

GfxRect ImageSurface::ClipBox() const {
    const State& state = states_.back();
    if (state.clip.IsEmpty()) return {};
    return state.clip.Offset(-state.originX, -state.originY);
}

template <class PerPixel>
void ImageSurface::ForEachPixel(int x, int y, int width, int height, int srcX, int srcY, int sourceWidth,
                                int sourceHeight, PerPixel pixel) {
    const State& state = states_.back();
    // The part of the source that exists, placed on the surface, then cut to the clip box.
    GfxRect source = GfxRect{srcX, srcY, srcX + width, srcY + height}.Intersect({0, 0, sourceWidth, sourceHeight});
    if (source.IsEmpty()) return;
    // The shift from source to surface columns: origin 10, x 5 and srcX 3 give 12, so source
    // column 3 lands on column 15. The loop subtracts the same shift to find the source pixel
    // again.
    const int toSurfaceX = state.originX + x - srcX;
    const int toSurfaceY = state.originY + y - srcY;
    const GfxRect target = source.Offset(toSurfaceX, toSurfaceY).Intersect(state.clip);
    if (target.IsEmpty()) return;
    cairo_surface_flush(cairo_->surface);
    unsigned char* data = cairo_image_surface_get_data(cairo_->surface);
    const int stride = cairo_image_surface_get_stride(cairo_->surface);
    for (int ty = target.top; ty < target.bottom; ++ty) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(ty) * stride);
        for (int tx = target.left; tx < target.right; ++tx) {
            row[tx] = pixel(row[tx] & 0xFFFFFF, tx - toSurfaceX, ty - toSurfaceY);
        }
    }
    // Cairo does not notice direct writes, so it is told before it draws text over them.
    cairo_surface_mark_dirty_rectangle(cairo_->surface, target.left, target.top, target.Width(), target.Height());
}

void ImageSurface::FillRect(const GfxRect& rect, std::uint32_t colour) {
    // The rectangle acts as a source of its own size, so only the clip box cuts it; one of
    // negative size draws nothing.
    ForEachPixel(rect.left, rect.top, rect.Width(), rect.Height(), 0, 0, rect.Width(), rect.Height(),
                 [&](std::uint32_t, int, int) { return colour & 0xFFFFFF; });
}

void ImageSurface::SyncCairoState() {
    const State& state = states_.back();
    cairo_t* cr = cairo_->cr;
    // Cairo can only narrow a clip, so the old one is dropped first. The box is set under the
    // identity matrix because it is in surface coordinates, and the origin is applied last.
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, state.clip.left, state.clip.top, state.clip.Width(), state.clip.Height());
    cairo_clip(cr);
    cairo_translate(cr, state.originX, state.originY);
}

void ImageSurface::DrawImage(const PixelImage& image, int x, int y, int width, int height, int srcX, int srcY) {
    ForEachPixel(x, y, width, height, srcX, srcY, image.width, image.height,
                 [&](std::uint32_t background, int sx, int sy) {
                     const std::uint32_t over = image.At(sx, sy);
                     const std::uint32_t transparency = 255 - (over >> 24);
                     if (transparency == 0) return over & 0xFFFFFF;
                     // Returned untouched because a weight of 255 / 256 would darken it: 200 would
                     // become 199.
                     if (transparency == 255) return background;
                     return AddWeighted(over, background, transparency);
                 });
}

void ImageSurface::CopyImage(const PixelImage& image, int x, int y, int width, int height, int srcX, int srcY) {
    ForEachPixel(x, y, width, height, srcX, srcY, image.width, image.height,
                 [&](std::uint32_t, int sx, int sy) { return image.At(sx, sy) & 0xFFFFFF; });
}

void ImageSurface::DrawTinted(const CoverageImage& coverage, int x, int y, int width, int height, int srcX, int srcY,
                              std::uint32_t colour) {
    ForEachPixel(x, y, width, height, srcX, srcY, coverage.width, coverage.height,
                 [&](std::uint32_t background, int sx, int sy) {
                     const std::uint32_t g = coverage.At(sx, sy);
                     // The formula below would fall just short of the full colour: 255 * 255 / 256
                     // gives 254 over black.
                     if (g == 255) return colour & 0xFFFFFF;
                     if (g == 0) return background;
                     std::uint32_t result = 0;
                     for (int shift : {0, 8, 16}) {
                         // The weights add up to 256, so no channel can pass 255: g 128 with
                         // colour 255 over 0 gives 127.
                         result |= (g * Channel(colour, shift) + (256 - g) * Channel(background, shift)) / 256 << shift;
                     }
                     return result;
                 });
}

void ImageSurface::Text(const GfxFont& font, int x, int y, Align align, const std::string& text, std::uint32_t colour) {
    if (states_.back().clip.IsEmpty() || text.empty()) return;
    SyncCairoState();
    cairo_t* cr = cairo_->cr;
    // Malformed UTF-8 would put the cairo context into an error state that stops all later drawing
    // on it.
    const std::string shown = WellFormedUtf8(text);
    const int advance = font.TextExtent(shown).width;
    // Centring keeps the half pixel: an advance of 15 at x 100 starts at 92.5.
    const double left = align == Align::Left ? x : align == Align::Centre ? x - advance / 2.0 : x - advance;
    cairo_set_scaled_font(cr, font.Native().scaled);
    SetColour(cr, colour);
    // Cairo places text by its baseline, so the ascent is added to bring the top edge to y.
    cairo_move_to(cr, left, y + font.Native().ascent);
    cairo_show_text(cr, shown.c_str());
}
