/*
 * Converts a stored picture into either colour pixels with opacity or grey coverage, then draws
 * parts of it. Make checks the record first, settles the frame layout and fills just the one image
 * that the mode needs. The drawing methods choose by that same mode, and frame drawing and
 * background painting rely on the frame size and last frame settled in Make.
 */
#include "editor/skins/SkinPicture.h"

#include <algorithm>

#include "document/model/SkinPixel.h"

std::optional<SkinPicture> SkinPicture::Make(const CSkinBitmap& stored, Mode mode, std::string& fault) {
    const auto* described = dynamic_cast<const CAnimBitmap*>(&stored);
    if (auto why = described != nullptr ? described->Fault() : stored.Fault()) {
        fault = *why;
        return std::nullopt;
    }
    SkinPicture picture;
    picture.name_ = stored.name;
    picture.mode_ = mode;
    picture.width_ = stored.width;
    picture.height_ = stored.height;
    if (described != nullptr) {
        // Only the description is kept here: the pixels live in the image below.
        CAnimBitmap& description = picture.description_;
        description.segmentCount = described->segmentCount;
        description.responseMode = described->responseMode;
        description.rangeEnd = described->rangeEnd;
        description.rangeStart = described->rangeStart;
        description.handleRect = described->handleRect;
        description.frameSize = described->frameSize;
        description.maxFrame = described->maxFrame;
        description.type = described->type;
    } else {
        picture.description_.frameSize = {stored.width, stored.height};
        picture.description_.maxFrame = 0;
    }
    // The stored last frame may claim more frames than the picture holds.
    const int frames = stored.height / picture.description_.frameSize.y;
    // This needs a frame height from 1 to the picture's height, or the division or the clamp has
    // no valid result. A height of 100 with frames of 30 gives 3 frames, so a stored last frame of
    // 9 becomes 2 and the bottom 10 rows belong to no frame.
    picture.description_.maxFrame = std::clamp(picture.description_.maxFrame, 0, frames - 1);

    const std::size_t count = stored.pixels.size();
    if (mode == kTint) {
        picture.coverage_ = {stored.width, stored.height, std::vector<std::uint8_t>(count)};
        for (std::size_t i = 0; i < count; ++i) {
            const SkinPixel pixel = SkinPixel::Decode(stored.pixels[i]);
            // The level is the plain mean of the channels: 255, 128 and 1 give 128.
            picture.coverage_.levels[i] = static_cast<std::uint8_t>((pixel.red + pixel.green + pixel.blue) / 3);
        }
    } else {
        picture.image_ = {stored.width, stored.height, std::vector<std::uint32_t>(count)};
        for (std::size_t i = 0; i < count; ++i) {
            const SkinPixel pixel = SkinPixel::Decode(stored.pixels[i]);
            // Entries stored without transparency are opaque whatever their low byte says.
            const std::uint32_t t = stored.hasTransparency != 0 ? pixel.transparency : 0;
            // Opacity is the reverse of the stored transparency: 0 gives 255 in the top byte, and
            // 64 gives 191.
            picture.image_.pixels[i] = (255 - t) << 24 | pixel.red << 16 | pixel.green << 8 | pixel.blue;
        }
    }
    return picture;
}

void SkinPicture::Draw(DrawContext& dc, int x, int y, int width, int height, int srcX, int srcY) const {
    DrawTinted(dc, x, y, width, height, srcX, srcY, 0xFFFFFF);
}

void SkinPicture::DrawTinted(DrawContext& dc, int x, int y, int width, int height, int srcX, int srcY,
                             std::uint32_t colour) const {
    if (mode_ == kTint) {
        dc.DrawTinted(coverage_, x, y, width, height, srcX, srcY, colour);
    } else {
        dc.DrawImage(image_, x, y, width, height, srcX, srcY);
    }
}

void SkinPicture::DrawFrame(DrawContext& dc, int x, int y, int frame) const {
    const int shown = std::clamp(frame, 0, MaxFrame());
    // Frames are stacked downwards, so frame 2 of height 40 starts at source row 80.
    Draw(dc, x, y, FrameWidth(), FrameHeight(), 0, shown * FrameHeight());
}

void SkinPicture::PaintBackground(DrawContext& dc) const {
    const GfxRect clip = dc.ClipBox();
    // A tint picture has no colour image to copy, since Make filled only its coverage.
    if (clip.IsEmpty() || mode_ == kTint) return;
    const int w = FrameWidth();
    const int h = FrameHeight();
    if (description_.responseMode != 0) {
        dc.CopyImage(image_, 0, 0, w, h, 0, 0);
        return;
    }
    // Tiles start at multiples of the frame size so that every repaint lines up.
    const auto first = [](int from, int size) { return (from >= 0 ? from / size : (from - size + 1) / size) * size; };
    // The start is rounded down, also below zero. With size 32, 70 gives 64 and -5 gives -32;
    // plain division would give 0 for -5 and leave the strip before the origin unpainted.
    for (int y = first(clip.top, h); y < clip.bottom; y += h) {
        for (int x = first(clip.left, w); x < clip.right; x += w) dc.CopyImage(image_, x, y, w, h, 0, 0);
    }
}
