/*
 * Holds a load within 0 ... 100 and paints it as the coloured left part of a bar whose rest is
 * black.
 */
#include "editor/controls/CMyCpuLoadWnd.h"

#include <algorithm>

#include "editor/visual/ControlPainting.h"

namespace {

constexpr int kFull = 100;
constexpr int kBarTop = 7;
constexpr int kBarBottom = 15;

}  // namespace

void CMyCpuLoadWnd::SetLoad(int load) {
    load = std::clamp(load, 0, kFull);
    if (load == load_) return;
    load_ = load;
    InvalidateRect(GetClientRect());
}

void CMyCpuLoadWnd::DrawSelf(DrawContext& dc) {
    dc.FillRect(GetClientRect(), control_painting::kFace);
    // Load 0 gives red 155 and green 255, load 100 gives red 255 and green 55. SetLoad's clamp
    // keeps both within a byte.
    const std::uint32_t red = static_cast<std::uint32_t>(load_ + 155) & 0xFF;
    const std::uint32_t green = static_cast<std::uint32_t>(255 - 2 * load_) & 0xFF;
    dc.FillRect({0, kBarTop, load_, kBarBottom}, red << 16 | green << 8);
    if (load_ < kFull) dc.FillRect({load_, kBarTop, kFull, kBarBottom}, 0x000000);
}
