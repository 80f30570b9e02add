/*
 * Builds a CAnimBitmap in memory, so a control test needs no stored skin: the test overrides the
 * PictureLayout defaults it cares about, and Picture copies them into a new bitmap that the caller
 * owns.
 */
#pragma once
// Skin pictures for control tests: every frame one flat colour, laid out as the test asks.
#include <cstdint>
#include <memory>
#include <string>

#include "document/model/SkinPixel.h"
#include "editor/controls/CSkinnedControl.h"
#include "document/model/SkinRecords.h"

struct PictureLayout {
    int type = CSkinnedControl::kAnimation;
    int responseMode = CSkinnedControl::kVertical;
    int frames = 11;
    int frameSize = 10;
    int rangeStart = 0;
    int rangeEnd = 50;
    std::uint32_t colour = 0x808080;
};

inline std::unique_ptr<CAnimBitmap> Picture(const std::string& name, const PictureLayout& layout) {
    auto bitmap = std::make_unique<CAnimBitmap>();
    bitmap->name = name;
    bitmap->width = layout.frameSize;
    // Frames are square and stacked in one column, so the defaults give 10 x 110 pixels.
    bitmap->height = layout.frameSize * layout.frames;
    bitmap->frameSize = {layout.frameSize, layout.frameSize};
    // The last frame's index, not the count: 11 frames give 10.
    bitmap->maxFrame = layout.frames - 1;
    bitmap->type = layout.type;
    bitmap->responseMode = layout.responseMode;
    bitmap->rangeStart = layout.rangeStart;
    bitmap->rangeEnd = layout.rangeEnd;
    bitmap->pixels.assign(static_cast<std::size_t>(bitmap->width) * bitmap->height, SkinPixel::Encode(layout.colour, 0));
    return bitmap;
}
